#include "Schema.h"

#include "Database.h"
#include "PasswordHash.h"

#include <QDateTime>

namespace tolvane::schema {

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

const char* const kArchiveDdl = R"(CREATE TABLE dangan (
  编号 INTEGER NOT NULL UNIQUE,
  交档时间 DATETIME,
  姓名 VARCHAR(50),
  性别 VARCHAR(10),
  出生年月 DATETIME,
  学历 VARCHAR(20),
  工作时间 DATETIME,
  失业原因 VARCHAR(50),
  原单位 VARCHAR(100),
  退休日期 DATETIME,
  调档时间 DATETIME,
  调档原因 VARCHAR(100),
  接档人 VARCHAR(50),
  联系电话 VARCHAR(50),
  家庭住址 VARCHAR(200),
  身份证号 VARCHAR(30),
  备注 VARCHAR(255),
  Item1 VARCHAR(255),
  Item2 VARCHAR(255),
  Item3 VARCHAR(255),
  Item4 VARCHAR(255),
  Item5 VARCHAR(255),
  照片 BLOB,
  照片2 BLOB,
  照片3 BLOB,
  照片4 BLOB))";

QString operatorDdl()
{
    QString ddl = QStringLiteral(
        "CREATE TABLE SysUser (\n  Name VARCHAR(50) COLLATE NOCASE UNIQUE,\n  PWD VARCHAR(255)");
    for (int i = 1; i <= kRightCount; ++i)
        ddl += QStringLiteral(",\n  tag%1 BOOLEAN NOT NULL DEFAULT 0").arg(i);
    return ddl + u')';
}

QString displayFlagsDdl()
{
    QStringList cols;
    for (const QString& c : displayFlagColumns())
        cols << c + QStringLiteral(" BOOLEAN NOT NULL DEFAULT 1");
    return QStringLiteral("CREATE TABLE dangansetup (\n  %1)")
        .arg(cols.join(QStringLiteral(",\n  ")));
}

}  // namespace

void createTables(Database& db, const QString& initialPassword, bool beforeUpgrade)
{
    WriteTransaction t(db);
    db.execute(QString::fromUtf8(kArchiveDdl));
    db.execute(QStringLiteral("CREATE INDEX dangan_姓名 ON dangan (姓名)"));
    db.execute(operatorDdl());
    db.execute(
        QStringLiteral("CREATE TABLE 上机日志 (操作员 VARCHAR(50), 操作 VARCHAR(255), 是否完成 "
                       "BOOLEAN, 时间 DATETIME)"));
    db.execute(QStringLiteral("CREATE TABLE Item (Item VARCHAR(35), 项目名称 VARCHAR(50))"));
    db.execute(displayFlagsDdl());
    // The list printer's page settings: one row, lengths in millimetres.
    db.execute(QStringLiteral(
        "CREATE TABLE PrintSetup (纸张 VARCHAR(35), 横向 BOOLEAN NOT NULL DEFAULT 0, "
        "左边距 REAL, 上边距 REAL, 右边距 REAL, 下边距 REAL, 字体 VARCHAR(50), 字号 REAL, "
        "网格线 BOOLEAN NOT NULL DEFAULT 1, 页眉 VARCHAR(255), 页脚 VARCHAR(255))"));
    db.execute(
        QStringLiteral(
            "CREATE TABLE System (系统名称 VARCHAR(50), 单位名称 VARCHAR(100), 创建时间 DATETIME, "
            "升级时间 DATETIME, 结构版本 INTEGER, 备注 VARCHAR(255)%1)")
            .arg(beforeUpgrade ? QString() : QStringLiteral(", Ver VARCHAR(35)")));
    db.execute(beforeUpgrade
                   ? QStringLiteral("CREATE TABLE 工程申请 (申请编号 INTEGER)")
                   : QStringLiteral(
                         "CREATE TABLE 工程申请 (用户类型 VARCHAR(35), 新用户类型 VARCHAR(35))"));

    const QStringList ordinals{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                               QStringLiteral("四"), QStringLiteral("五")};
    for (int i = 0; i < 5; ++i)
        db.execute(
            QStringLiteral("INSERT INTO Item (Item, 项目名称) VALUES (?, ?)"),
            {QStringLiteral("Item%1").arg(i + 1), QStringLiteral("自定义项目") + ordinals[i]});
    db.execute(QStringLiteral("INSERT INTO dangansetup DEFAULT VALUES"));
    db.execute(QStringLiteral(
        "INSERT INTO PrintSetup (纸张, 横向, 左边距, 上边距, 右边距, 下边距, 字体, 字号, 网格线) "
        "VALUES ('A4', 0, 15, 15, 15, 15, '宋体', 10.5, 1)"));
    const QDateTime now = QDateTime::currentDateTime();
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
    for (int i = 1; i <= kRightCount; ++i) {
        tags << QStringLiteral("tag%1").arg(i);
        ones << QStringLiteral("1");
    }
    db.execute(QStringLiteral("INSERT INTO SysUser (Name, PWD, %1) VALUES (?, ?, %2)")
                   .arg(tags.join(u','), ones.join(u',')),
               {QString::fromUtf8(kAdministrator), hashPassword(initialPassword)});
    t.commit();
}

}  // namespace tolvane::schema
