/*
 * Opens the session's data file, brings its schema up to date and builds its search index.
 * openSessionFile() opens the file, closes the old database, opens the four recordsets the session
 * keeps, then runs upgradeSessionFile(): the version upgrade first, then the index, each returning
 * at once when nothing is missing. A failure while opening those recordsets or upgrading is
 * reported and turns into false.
 */
#include "DataFileOpening.h"

#include "Session.h"
#include "storage/DataFile.h"
#include "storage/Schema.h"
#include "MainFrame.h"
#include "ui/Dialogs.h"
#include "ui/ModalProgress.h"
#include "ui/ReportError.h"

#include <QLabel>

namespace tolvane {

namespace {

const QString kSystemTable = QString::fromUtf8(schema::kSystemTable);
const QString kVersionColumn = QStringLiteral("Ver");
constexpr int kVersionColumnCount = 7;
constexpr int kTextSize = 35;

// Column names are compared without case, so an existing ver column counts as Ver.
bool hasColumn(Database& db, const QString& table, const QString& column)
{
    for (const ColumnInfo& c : db.columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void addColumnOnce(Database& db, const QString& table, const QString& column)
{
    if (!hasColumn(db, table, column)) db.addTextColumn(table, column, kTextSize);
}

void showConnection(const QString& path)
{
    if (!session().loginWindow) return;
    if (auto* label = session().loginWindow->findChild<QLabel*>(QStringLiteral("lblPath")))
        label->setText(QStringLiteral("已连接到Access数据库：") + path);
}

}  // namespace

void closeSplash()
{
    if (session().splash) session().splash->close();
}

bool openSessionFile()
{
    Session& s = session();
    // The new file is opened before the old database is closed, so a file that fails to open
    // throws from here and leaves the session's database as it was.
    auto db = openDataFile(s.dataPath, setting::dataKey(s.settings()));
    s.closeDatabase();
    s.database = std::move(db);
    try {
        s.operators = Recordset::open(*s.database, QString::fromUtf8(schema::kOperatorTable));
        s.logRows = Recordset::open(*s.database, QString::fromUtf8(schema::kLogTable));
        s.printSetupRow = Recordset::open(*s.database, QString::fromUtf8(schema::kPrintSetupTable));
        s.systemRow = Recordset::open(*s.database, kSystemTable, Recordset::Type::Table);
        upgradeSessionFile();
        showConnection(s.dataPath);
        return true;
    } catch (...) {
        reportError();
        return false;
    }
}

void upgradeSessionFile()
{
    upgradeToCurrentVersion();
    addSearchIndex();
}

void upgradeToCurrentVersion()
{
    Session& s = session();
    // A system table with at least seven columns is taken as current, and nothing is changed or
    // shown.
    if (s.systemRow->fieldCount() >= kVersionColumnCount) return;
    closeSplash();
    dialogs().message(QStringLiteral("检测到您的数据库非2.3以上版本,系统稍候升级您的数据库。"
                                     "请在此时关闭所有打开数据的程序。 "
                                     "如果以后出现错误：请手动升级您的系统数据库!"),
                      Dialogs::Icon::Warning);
    Database& db = *s.database;
    // The system recordset is released before the column is added and opened again after, so the
    // value read below comes from a recordset that has the Ver column.
    s.systemRow.reset();
    // One transaction: a failing step leaves the file as it was, so the next
    // opening finds it old and upgrades it whole.
    WriteTransaction upgrade(db);
    addColumnOnce(db, kSystemTable, kVersionColumn);
    s.systemRow = Recordset::open(db, kSystemTable, Recordset::Type::Table);
    const QString current = QString::fromUtf8(schema::kCurrentVersion);
    // A Ver that already holds the current version still commits, which keeps a column just added,
    // and ends without the success message.
    if (s.systemRow->value(kVersionColumn).toString() == current) {
        upgrade.commit();
        return;
    }
    s.systemRow->edit();
    s.systemRow->setValue(kVersionColumn, current);
    s.systemRow->update();
    const QString requests = QString::fromUtf8(schema::kRequestTable);
    addColumnOnce(db, requests, QStringLiteral("用户类型"));
    addColumnOnce(db, requests, QStringLiteral("新用户类型"));
    upgrade.commit();
    dialogs().message(QStringLiteral("成功升级数据！"), Dialogs::Icon::Information);
}

void addSearchIndex()
{
    Session& s = session();
    Database& db = *s.database;
    if (!db.searchIndexMissing()) return;
    closeSplash();
    // The progress belongs to the main frame's window when there is one, and to no window
    // otherwise.
    QWidget* owner = s.mainFrame ? s.mainFrame->frameWidget() : nullptr;
    ModalProgress progress(owner, QStringLiteral("SearchIndexProgress"),
                           QStringLiteral("正在为档案建立检索索引，请稍候..."),
                           QStringLiteral("停止"));
    // Stopped, the file stays as it was: searches read the rows until the
    // next opening builds the index.
    db.rebuildSearchIndex(
        [&](qint64 done, qint64 total) { return progress.advance(done, total); });
}

}  // namespace tolvane
