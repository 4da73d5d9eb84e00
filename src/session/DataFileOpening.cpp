#include "DataFileOpening.h"

#include "Session.h"
#include "storage/DataFile.h"
#include "storage/Schema.h"
#include "ui/Dialogs.h"
#include "ui/ReportError.h"

#include <QLabel>

namespace tolvane {

namespace {

const QString kSystemTable = QString::fromUtf8(schema::kSystemTable);
const QString kVersionColumn = QStringLiteral("Ver");
constexpr int kVersionColumnCount = 7;
constexpr int kTextSize = 35;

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

bool OpenDataFile()
{
    Session& s = session();
    auto db = openDataFile(s.sDataPath, setting::dataKey(s.settings()));
    s.closeDatabase();
    s.dbData = std::move(db);
    try {
        s.rsSysUser = Recordset::open(*s.dbData, QString::fromUtf8(schema::kOperatorTable));
        s.rsLog = Recordset::open(*s.dbData, QString::fromUtf8(schema::kLogTable));
        s.rsPrintSetup = Recordset::open(*s.dbData, QString::fromUtf8(schema::kPrintSetupTable));
        s.rsSystem = Recordset::open(*s.dbData, kSystemTable, Recordset::Type::Table);
        UpgradeDataFile();
        showConnection(s.sDataPath);
        return true;
    } catch (...) {
        ReportError();
        return false;
    }
}

void UpgradeDataFile()
{
    Session& s = session();
    if (s.rsSystem->fieldCount() >= kVersionColumnCount) return;
    closeSplash();
    dialogs().message(QStringLiteral("检测到您的数据库非2.3以上版本,系统稍候升级您的数据库。"
                                     "请在此时关闭所有打开数据的程序。 "
                                     "如果以后出现错误：请手动升级您的系统数据库!"),
                      Dialogs::Icon::Warning);
    Database& db = *s.dbData;
    s.rsSystem.reset();
    // One transaction: a failing step leaves the file as it was, so the next
    // opening finds it old and upgrades it whole.
    WriteTransaction upgrade(db);
    addColumnOnce(db, kSystemTable, kVersionColumn);
    s.rsSystem = Recordset::open(db, kSystemTable, Recordset::Type::Table);
    const QString current = QString::fromUtf8(schema::kCurrentVersion);
    if (s.rsSystem->value(kVersionColumn).toString() == current) {
        upgrade.commit();
        return;
    }
    s.rsSystem->edit();
    s.rsSystem->setValue(kVersionColumn, current);
    s.rsSystem->update();
    const QString requests = QString::fromUtf8(schema::kRequestTable);
    addColumnOnce(db, requests, QStringLiteral("用户类型"));
    addColumnOnce(db, requests, QStringLiteral("新用户类型"));
    upgrade.commit();
    dialogs().message(QStringLiteral("成功升级数据！"), Dialogs::Icon::Information);
}

}  // namespace tolvane
