#pragma once

#include "storage/Database.h"
#include "storage/Recordset.h"
#include "storage/SettingsStore.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace tolvane {

class ListPrintEngine;
class MainFrame;

// The state of one run of the program: the open data file, the record sets
// that live as long as the run, the operator and the run's flags. Windows
// reach it through session().
class Session {
public:
    explicit Session(SettingsStore settings = SettingsStore());
    ~Session();

    static Session& current();
    static void install(Session* session);  // the app and tests set it

    SettingsStore& settings() { return settings_; }

    // "Now" for log times, defaults and backup names; tests fix it.
    QDateTime now() const;
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    // Closes the session record sets, then the data file. Failures are ignored.
    void closeDatabase();
    // Puts operators back on the current operator's row; false when that row
    // is gone, and then no row is current (every rights check counts as not
    // granted).
    bool moveToOperator();

    QString dataPath;
    std::unique_ptr<Database> database;
    std::unique_ptr<Recordset> operators;
    std::unique_ptr<Recordset> logRows;
    std::unique_ptr<Recordset> printSetupRow;
    std::unique_ptr<Recordset> systemRow;
    std::unique_ptr<Recordset> itemNames;
    QString operatorName;
    bool loggedIn = false;
    bool unloading = false;
    int openWindowCount = 0;
    bool backupMode = false;
    bool usePrintSetup = false;
    QPointer<QAbstractItemView> currentList;
    // The columns the column chooser hid, by field name (compared without
    // case, as the engine compares names): every list of a record set with
    // such a field leaves its column out until a new list shows every
    // column again. A field is never hidden for sitting where a hidden one
    // sat in another record set.
    QSet<QString> hiddenColumns;
    void showEveryColumn();
    void setColumnHidden(const QString& field, bool hidden);
    bool isColumnShown(const QString& field) const;
    QString callingWindow;
    // The page texts of every list print and preview, built by the run's
    // first one (buildPrintTexts) and kept until the run ends.
    QVariantList pageHeader;
    QVariantList pageFooter;
    bool printTextsBuilt = false;
    // The one list print engine of the run.
    std::unique_ptr<ListPrintEngine> listPrinter;

    // The main window while it exists (it registers and unregisters itself).
    MainFrame* mainFrame = nullptr;
    // Start-up windows that later steps close or update while they exist.
    QPointer<QWidget> splash;
    QPointer<QWidget> loginWindow;

private:
    SettingsStore settings_;
    std::function<QDateTime()> clock_;
};

inline Session& session()
{
    return Session::current();
}

}  // namespace tolvane
