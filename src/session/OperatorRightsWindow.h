#pragma once

#include "storage/Recordset.h"

#include <QDialog>
#include <array>
#include <memory>
#include <optional>

class QCheckBox;

namespace tolvane {

namespace Ui {
class OperatorRightsWindow;
}

// The operator rights window: choose an operator, tick the eleven rights,
// add and delete operators. It works on the session's operators and puts it
// back on the current operator's row when it closes. Counts in openWindowCount
// while open.
class OperatorRightsWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRightCount = 11;

    explicit OperatorRightsWindow(QWidget* parent = nullptr);
    ~OperatorRightsWindow() override;

    void done(int result) override;

    const Ui::OperatorRightsWindow& ui() const { return *ui_; }

private:
    void fillOperators();
    void chooseOperator(int index);
    void showNoOperator();
    // Shows the rights of rs's current row as stored now; false when another
    // workstation has deleted the row.
    bool showStoredFlags(Recordset& rs);
    static bool storedFlag(Recordset& rs, int index);
    // Writes the rights the operator changed on the shown row, and only
    // those, so nothing another workstation changed meanwhile is undone.
    // False when one of them was also changed elsewhere since it was shown:
    // then nothing is written, the failure is shown and so are the rights as
    // stored now. Other failures are reported and count as done.
    bool storeShownFlags();
    void deleteOperator();
    void addOperator();
    void appendOperator(const QString& name);
    void finish();

    std::unique_ptr<Ui::OperatorRightsWindow> ui_;
    // The box of each right, tag1 first.
    std::array<QCheckBox*, kRightCount> checks_{};
    // The row whose flags the boxes show, its flags as they were stored when
    // shown, and its entry in the list. The changed ones are written back
    // when another operator is chosen or the window closes.
    std::optional<Recordset::Bookmark> shownRow_;
    std::array<bool, kRightCount> shownFlags_{};
    int shownIndex_ = -1;
    bool finished_ = false;
};

}  // namespace tolvane
