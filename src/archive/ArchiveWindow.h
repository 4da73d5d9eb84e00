#pragma once

#include "FieldWalk.h"
#include "storage/Recordset.h"

#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QShortcut;

namespace tolvane {

class ArchiveEditors;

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
    Recordset* recordset() const { return rs_.get(); }
    ArchiveEditors& editors() const { return *ui_; }

    // The size and place the window has inside the main window.
    static QSize windowSize();
    static QPoint windowPosition();
    // The settings application that keeps "DanHao": the program file's name.
    static QString executableName();

signals:
    void listRequested(const QString& title, const QString& statement);
    void queryRequested();
    void printRequested();
    // A click on a photo box: its picture (possibly empty) to show large.
    void photoViewRequested(const QByteArray& picture);
    // The data file has gone: the program cannot go on.
    void mainWindowCloseRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectCommands();
    void loadItemNames();
    void applyBigBox(bool shown);
    void placeField(const QString& flag, QLabel* label, QWidget* editor);
    bool flagSet(const QString& flag);
    void showCurrentRow();
    void refreshCaption();
    void reportNavigatorError(int number, const QString& description);
    void storeNextNumber();
    void storeBigBoxSetting();
    void applyEntryRule();
    void choosePhoto(int index);
    void runRetirementSetup();

    void newRecord();
    void confirmNew();
    void editRecord();
    void deleteRecord();
    void listRecords();
    void askStartNumber();

    std::unique_ptr<ArchiveEditors> ui_;
    std::unique_ptr<Recordset> rs_;
    std::unique_ptr<Recordset> rsDisplayFlags_;
    FieldWalk walk_;
    Mode mode_ = Browse;
    qint64 nextNumber_ = 0;
    int enteredCount_ = 0;
    bool bigBoxStored_ = false;
    QList<QShortcut*> navigatorKeys_;
    // Where arrangeFields has got to, in twips.
    int column_ = 495;
    int rowTop_ = 1900;
};

}  // namespace tolvane
