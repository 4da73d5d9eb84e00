#pragma once

#include "RecordCard.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QPrinter;

namespace tolvane {

namespace Ui {
class RecordCardWindow;
}

class ArchiveWindow;

// "打印单据": previews the record the archive entry window shows as a card
// and prints it, the whole card or, with "只打印内容", only its values for
// pre-printed forms. Modeless, owned by the main window; it keeps showing the
// last values it read when the archive window closes before it.
class RecordCardWindow : public QDialog {
    Q_OBJECT
public:
    explicit RecordCardWindow(ArchiveWindow* archive, QWidget* owner = nullptr);
    ~RecordCardWindow() override;

    // Opens the one card print window for archive, owned by the main window,
    // or brings the open one to the front with the current values.
    static RecordCardWindow* showFor(ArchiveWindow* archive);

    // Draws the card of the archive window's current values on painter's
    // device, reading cekTaoDa.
    void drawCard(QPainter& painter, const QRect& page);
    // The values the card shows now.
    RecordCard card();

    // The printer "打印 &P" prints on; by default the main window's.
    void setPrinter(QPrinter* printer) { printer_ = printer; }
    // Card pixels on paper: the preview's, so the printed card has the size
    // and proportions the preview shows.
    static constexpr int kCardResolution = 96;

    // The window's widgets, as RecordCardWindow.ui lays them out.
    const Ui::RecordCardWindow& ui() const { return *ui_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void printOut();
    QPrinter& printer();

    std::unique_ptr<Ui::RecordCardWindow> ui_;
    QPointer<ArchiveWindow> archive_;
    RecordCard last_;
    QPrinter* printer_ = nullptr;
    std::unique_ptr<QPrinter> ownPrinter_;
};

}  // namespace tolvane
