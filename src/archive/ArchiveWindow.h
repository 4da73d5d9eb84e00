#pragma once

#include "FieldWalk.h"
#include "storage/Recordset.h"
#include "storage/SelectStatement.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;

namespace tolvane {

namespace Ui {
class ArchiveWindow;
}

class ArchiveFields;
class EngineError;
class FieldGrid;
class PhotoBox;

// The archive entry window "档案录入": browse, add, edit, delete and locate
// the rows of table dangan, one person a row. Meant to live as a child window
// of the main window; the main window connects the signals that lead to the
// list, query and card print windows.
class ArchiveWindow : public QWidget {
    Q_OBJECT
public:
    enum Mode { Browse = 0, New = 1, Edit = 2 };

    explicit ArchiveWindow(QWidget* parent = nullptr);
    ~ArchiveWindow() override;

    // The opening steps. False when opening failed (already reported; a
    // missing data file has also asked the main window to close).
    bool load();

    // Locates a row by number (a text that reads as a number) or by name
    // pattern (* and ? are wildcards). An empty text asks for one. Returns
    // whether a row was found and made current; nothing when the text stayed
    // empty. While a row is being added or edited the window stays on it and
    // the answer is false.
    std::optional<bool> locate(const QString& text);

    void setMode(int mode);
    Mode mode() const { return mode_; }
    void setControlsEnabled(bool on);
    void cancelPending();
    bool canSave() { return walk_.canSave(); }
    void clearVisitMarks() { walk_.clearVisitMarks(); }
    QString visitMark(QWidget* editor) const { return walk_.visitMark(editor); }
    void arrangeFields();

    qint64 nextNumber() const { return nextNumber_; }
    int enteredCount() const { return enteredCount_; }
    Recordset* recordset() const { return records_.get(); }
    // The window's widgets, as ArchiveWindow.ui lays them out.
    const Ui::ArchiveWindow& ui() const { return *ui_; }

    // The place the window has inside the main window.
    static QPoint windowPosition();
    // The settings application that keeps the next proposed number: the
    // program file's name.
    static QString executableName();

signals:
    void listRequested(const QString& title, const tolvane::SelectStatement& statement);
    void queryRequested();
    void printRequested();
    // A click on a photo box: its picture (possibly empty) to show large.
    void photoViewRequested(const QByteArray& picture);
    // The data file has gone: the program cannot go on.
    void mainWindowCloseRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nameControlArrays();
    void connectCommands();
    void loadItemNames();
    void showLargeItemBox(bool shown);
    void placeField(FieldGrid& grid, const QString& flag, QLabel* label, QWidget* editor);
    bool flagSet(const QString& flag);
    void showCurrentRow();
    // The editors only, without the navigator's caption.
    void showRowValues();
    void refreshCaption();
    void reportNavigatorError(const EngineError& error);
    void storeNextNumber();
    void storeLargeItemBoxSetting();
    void applyEntryRule();
    void choosePhoto(int index);
    void runRetirementSetup();

    void newRecord();
    void confirmNew();
    // Saves the pending new or edited row; false, with the failure shown and
    // the row still pending, when it was not saved.
    bool storeNew();
    bool storeEdit();
    void focusRefusedField();
    void editRecord();
    // Before the window closes: true when nothing is pending any more.
    bool settlePending();
    // After a save refused because another workstation changed the row:
    // asks whether to give up the edit and show the row as stored now.
    void offerStoredRow();
    void deleteRecord();
    // 定位: asks for a number or name and says so when nothing matches.
    void locateAsked();
    std::optional<QString> askLocateText();
    void listRecords();
    // Brought to the front from elsewhere: the focus goes to 新增 in browse
    // mode, to the field last worked in otherwise.
    void focusWhereTheWorkIs();
    // The workspace frame this window lives in, once it has one.
    void watchFrame();
    void askStartNumber();

    std::unique_ptr<Ui::ArchiveWindow> ui_;
    std::unique_ptr<ArchiveFields> fields_;
    // The widgets of ui_ that are numbered: custom items 1 to 5 in the grid
    // ([0] stays null: the large box is ui_->txtItem_0), their labels (0: the
    // large box's), the photos and their buttons.
    std::array<QLineEdit*, 6> itemEditors_{};
    std::array<QLabel*, 6> itemLabels_{};
    std::array<PhotoBox*, 4> photoBoxes_{};
    std::array<QPushButton*, 4> photoButtons_{};

    std::unique_ptr<Recordset> records_;
    std::unique_ptr<Recordset> displayFlags_;
    FieldWalk walk_;
    Mode mode_ = Browse;
    qint64 nextNumber_ = 0;
    int enteredCount_ = 0;
    QList<QShortcut*> navigatorKeys_;
    // The editor that last had the focus while a row was entered or edited.
    QPointer<QWidget> lastEditor_;
    QPointer<QWidget> watchedFrame_;
};

}  // namespace tolvane
