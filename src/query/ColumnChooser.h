#pragma once

#include <QDialog>
#include <memory>

namespace tolvane {

namespace Ui {
class ColumnChooser;
}

class Recordset;

// "输出列表项": the column chooser of the list window. Lists the fields of
// the listed record set with a check box each, ticked when the field is
// shown; "输出 &T" writes the ticks into the column flags and has the list
// window rebuild its columns. Modeless, owned by the main window, one at a
// time; closing it drops it, and the next opening reads the flags afresh.
class ColumnChooser : public QDialog {
    Q_OBJECT
public:
    explicit ColumnChooser(QWidget* owner = nullptr);
    ~ColumnChooser() override;

    // Shows the open chooser, or makes one for the window named by
    // callingWindow, centred on the main window.
    static ColumnChooser* showChooser();
    // The open chooser, or nullptr.
    static ColumnChooser* openInstance();

    // Lists rs's fields in field order, each ticked when its column is
    // shown; first enlarges the column flags (all shown) when they are
    // shorter than rs has fields. A failure shows its description.
    void readFields(Recordset* rs);
    // Ticks (true) or unticks every entry; nothing is applied yet.
    void tickAll(bool ticked);

    // The designed controls (ColumnChooser.ui).
    const Ui::ColumnChooser& ui() const { return *ui_; }

public slots:
    // Writes the ticks into the column flags and refills the list window.
    void apply();
    void applyAndClose();
    void closeWithoutApplying();

private:
    void loadFields();

    std::unique_ptr<Ui::ColumnChooser> ui_;
};

}  // namespace tolvane
