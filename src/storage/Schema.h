#pragma once

#include <QString>
#include <QStringList>

namespace tolvane {

class Database;

namespace schema {

inline constexpr auto kArchiveTable = "dangan";
inline constexpr auto kOperatorTable = "SysUser";
inline constexpr auto kLogTable = "上机日志";
inline constexpr auto kItemTable = "Item";
inline constexpr auto kDisplayFlagsTable = "dangansetup";
inline constexpr auto kPrintSetupTable = "PrintSetup";
inline constexpr auto kSystemTable = "System";
inline constexpr auto kRequestTable = "工程申请";
inline constexpr auto kAdministrator = "管理员";
inline constexpr auto kCurrentVersion = "2.3";
inline constexpr int kRightCount = 11;

// The display flags of dangansetup, in their stored order.
QStringList displayFlagColumns();

// The program's schema, defined once: the tables are created from it and a
// data file's objects are compared with it (SchemaCheck.h).
struct ColumnSchema {
    enum class Presence {
        Always,
        AddedByUpgrade,     // missing from a file written before version 2.3
        BeforeUpgradeOnly,  // only in a file written before version 2.3
    };
    QString name;
    QString type;  // declared type with its constraints
    Presence presence = Presence::Always;
    bool isUnique() const { return type.contains(QStringLiteral("UNIQUE")); }
};
struct TableSchema {
    QString name;
    QList<ColumnSchema> columns;
};
struct IndexSchema {
    QString name;
    QString table;
    QStringList columns;
};
const QList<TableSchema>& tables();
// The indexes made by CREATE INDEX; a UNIQUE column has one the engine makes.
const QList<IndexSchema>& indexes();

// Lays out every table with its fixed rows in an empty file. With
// beforeUpgrade the file looks like one written before version 2.3
// (System without Ver, 工程申请 without its two columns).
void createTables(Database& db, const QString& initialPassword, bool beforeUpgrade = false);

}  // namespace schema
}  // namespace tolvane
