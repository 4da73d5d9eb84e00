/*
 * Describes the tables and index of the data file, and creates them in a new file along with their
 * starting rows. makeTables builds the table list, and tables() and indexes() keep it in function
 * statics. createTables writes each table through tableDdl, adds the index, and inserts the seed
 * rows inside one write transaction. beforeUpgrade selects the layout from before the upgrade,
 * where columns marked AddedByUpgrade are left out and those marked BeforeUpgradeOnly are kept.
 */
#include "Schema.h"

#include "Database.h"
#include "PasswordHash.h"

#include <QDateTime>

namespace tolvane::schema {

// Each name here becomes one boolean column of the display flags table, in this order.
QStringList displayFlagColumns()
{
    return {QStringLiteral("学历"),     QStringLiteral("工作时间"), QStringLiteral("失业原因"),
            QStringLiteral("原单位"),   QStringLiteral("退休日期"), QStringLiteral("调档原因"),
            QStringLiteral("调档时间"), QStringLiteral("接档人"),   QStringLiteral("家庭住址"),
            QStringLiteral("联系电话"), QStringLiteral("照片"),     QStringLiteral("Item1"),
            QStringLiteral("Item2"),    QStringLiteral("Item3"),    QStringLiteral("Item4"),
            QStringLiteral("Item5")};
}

namespace {

using Presence = ColumnSchema::Presence;

// Presence defaults to Always, so the column appears in both layouts.
ColumnSchema column(const char* name, const char* type, Presence presence = Presence::Always)
{
    return {QString::fromUtf8(name), QString::fromUtf8(type), presence};
}

TableSchema archiveTable()
{
    return {QString::fromUtf8(kArchiveTable),
            {column("编号", "INTEGER NOT NULL UNIQUE"),
             column("交档时间", "DATETIME"),
             column("姓名", "VARCHAR(50)"),
             column("性别", "VARCHAR(10)"),
             column("出生年月", "DATETIME"),
             column("学历", "VARCHAR(20)"),
             column("工作时间", "DATETIME"),
             column("失业原因", "VARCHAR(50)"),
             column("原单位", "VARCHAR(100)"),
             column("退休日期", "DATETIME"),
             column("调档时间", "DATETIME"),
             column("调档原因", "VARCHAR(100)"),
             column("接档人", "VARCHAR(50)"),
             column("联系电话", "VARCHAR(50)"),
             column("家庭住址", "VARCHAR(200)"),
             column("身份证号", "VARCHAR(30)"),
             column("备注", "VARCHAR(255)"),
             column("Item1", "VARCHAR(255)"),
             column("Item2", "VARCHAR(255)"),
             column("Item3", "VARCHAR(255)"),
             column("Item4", "VARCHAR(255)"),
             column("Item5", "VARCHAR(255)"),
             column("照片", "BLOB"),
             column("照片2", "BLOB"),
             column("照片3", "BLOB"),
             column("照片4", "BLOB")}};
}

TableSchema operatorTable()
{
    TableSchema t{
        QString::fromUtf8(kOperatorTable),
        {column("Name", "VARCHAR(50) COLLATE NOCASE UNIQUE"), column("PWD", "VARCHAR(255)")}};
    // Adds kRightCount right columns tag1 through tagN, each defaulting to 0.
    for (int i = 1; i <= kRightCount; ++i)
        t.columns << ColumnSchema{QStringLiteral("tag%1").arg(i),
                                  QStringLiteral("BOOLEAN NOT NULL DEFAULT 0")};
    return t;
}

TableSchema displayFlagsTable()
{
    // Each display flag defaults to 1, so a column is shown until its flag is cleared.
    TableSchema t{QString::fromUtf8(kDisplayFlagsTable), {}};
    for (const QString& c : displayFlagColumns())
        t.columns << ColumnSchema{c, QStringLiteral("BOOLEAN NOT NULL DEFAULT 1")};
    return t;
}

// The list order is the order in which createTables issues the CREATE TABLE statements.
QList<TableSchema> makeTables()
{
    return {
        archiveTable(),
        operatorTable(),
        {QString::fromUtf8(kLogTable),
         {column("操作员", "VARCHAR(50)"), column("操作", "VARCHAR(255)"),
          column("是否完成", "BOOLEAN"), column("时间", "DATETIME")}},
        {QString::fromUtf8(kItemTable),
         {column("Item", "VARCHAR(35)"), column("项目名称", "VARCHAR(50)")}},
        displayFlagsTable(),
        // The list printer's page settings: one row, lengths in millimetres.
        {QString::fromUtf8(kPrintSetupTable),
         {column("纸张", "VARCHAR(35)"), column("横向", "BOOLEAN NOT NULL DEFAULT 0"),
          column("左边距", "REAL"), column("上边距", "REAL"), column("右边距", "REAL"),
          column("下边距", "REAL"), column("字体", "VARCHAR(50)"), column("字号", "REAL"),
          column("网格线", "BOOLEAN NOT NULL DEFAULT 1"), column("页眉", "VARCHAR(255)"),
          column("页脚", "VARCHAR(255)")}},
        {QString::fromUtf8(kSystemTable),
         {column("系统名称", "VARCHAR(50)"), column("单位名称", "VARCHAR(100)"),
          column("创建时间", "DATETIME"), column("升级时间", "DATETIME"),
          column("结构版本", "INTEGER"), column("备注", "VARCHAR(255)"),
          column("Ver", "VARCHAR(35)", Presence::AddedByUpgrade)}},
        {QString::fromUtf8(kRequestTable),
         {column("申请编号", "INTEGER", Presence::BeforeUpgradeOnly),
          column("用户类型", "VARCHAR(35)", Presence::AddedByUpgrade),
          column("新用户类型", "VARCHAR(35)", Presence::AddedByUpgrade)}},
    };
}

QString tableDdl(const TableSchema& table, bool beforeUpgrade)
{
    QStringList columns;
    for (const ColumnSchema& c : table.columns) {
        // For example, System's Ver is skipped when beforeUpgrade is true, and Request's 申请编号 is
        // skipped when it is false.
        const bool present = beforeUpgrade ? c.presence != Presence::AddedByUpgrade
                                           : c.presence != Presence::BeforeUpgradeOnly;
        if (present) columns << c.name + u' ' + c.type;
    }
    // Yields "CREATE TABLE name (\n  col TYPE,\n  col TYPE)"; names and types are inserted as
    // written, unquoted.
    return QStringLiteral("CREATE TABLE %1 (\n  %2)")
        .arg(table.name, columns.join(QStringLiteral(",\n  ")));
}

}  // namespace

const QList<TableSchema>& tables()
{
    // Built on first call only; C++ makes this static's initialization happen once, even with
    // concurrent callers.
    static const QList<TableSchema> all = makeTables();
    return all;
}

const QList<IndexSchema>& indexes()
{
    static const QList<IndexSchema> all{{QStringLiteral("dangan_姓名"),
                                         QString::fromUtf8(kArchiveTable),
                                         {QStringLiteral("姓名")}}};
    return all;
}

void createTables(Database& db, const QString& initialPassword, bool beforeUpgrade)
{
    // Every statement below runs before commit(), so a throw from any of them skips the commit.
    WriteTransaction t(db);
    for (const TableSchema& table : tables()) db.execute(tableDdl(table, beforeUpgrade));
    for (const IndexSchema& index : indexes())
        db.execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                       .arg(index.name, index.table, index.columns.join(u',')));

    const QStringList ordinals{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                               QStringLiteral("四"), QStringLiteral("五")};
    // Seeds five Item rows: for i = 0 the key is Item1 and the name is the fixed prefix followed
    // by the first ordinal.
    for (int i = 0; i < 5; ++i)
        db.execute(
            QStringLiteral("INSERT INTO Item (Item, 项目名称) VALUES (?, ?)"),
            {QStringLiteral("Item%1").arg(i + 1), QStringLiteral("自定义项目") + ordinals[i]});
    // Inserts one row holding only the column defaults.
    db.execute(QStringLiteral("INSERT INTO dangansetup DEFAULT VALUES"));
    // Inserts the single page-settings row, with A4 paper, portrait orientation, 15 on each margin
    // and a 10.5 font size.
    db.execute(QStringLiteral(
        "INSERT INTO PrintSetup (纸张, 横向, 左边距, 上边距, 右边距, 下边距, 字体, 字号, 网格线) "
        "VALUES ('A4', 0, 15, 15, 15, 15, '宋体', 10.5, 1)"));
    const QDateTime now = QDateTime::currentDateTime();
    // The before-upgrade layout has no Ver column, so that insert leaves it out.
    if (beforeUpgrade)
        db.execute(
            QStringLiteral(
                "INSERT INTO System (系统名称, 创建时间, 结构版本) VALUES ('Tolvane', ?, 1)"),
            {now});
    else
        db.execute(QStringLiteral("INSERT INTO System (系统名称, 创建时间, 结构版本, Ver) VALUES "
                                  "('Tolvane', ?, 1, ?)"),
                   {now, QString::fromUtf8(kCurrentVersion)});

    QStringList tags;
    QStringList ones;
    // Builds matching lists; for example, kRightCount 3 gives "tag1,tag2,tag3" and "1,1,1", so the
    // administrator starts with every right.
    for (int i = 1; i <= kRightCount; ++i) {
        tags << QStringLiteral("tag%1").arg(i);
        ones << QStringLiteral("1");
    }
    // The name and the password hash from hashPassword are bound as parameters, so only the hash
    // is stored.
    db.execute(QStringLiteral("INSERT INTO SysUser (Name, PWD, %1) VALUES (?, ?, %2)")
                   .arg(tags.join(u','), ones.join(u',')),
               {QString::fromUtf8(kAdministrator), hashPassword(initialPassword)});
    // The search index of the engine's backend, empty; a file written before
    // it existed gains it at the upgrade.
    if (!beforeUpgrade) db.rebuildSearchIndex({});
    // Commits only after all tables, the index and the seed rows have been written.
    t.commit();
}

}  // namespace tolvane::schema
