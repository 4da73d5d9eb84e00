/*
 * Copies the tables of an earlier data file into a newly created one. makePlan matches each schema
 * table to an earlier table, and each column to an earlier column, by name regardless of case; it
 * reports added columns, left-over columns and unknown tables, and planConversion returns only
 * that report. copyOldData fills the new database in one write transaction, with one TableCopy per
 * present table. During the copy, passwords are hashed, photos are unwrapped, values are fitted to
 * their columns, and refused rows are listed instead of stopping the copy. convertOldDataFile runs
 * this into the real target or, for a trial, into a temporary file.
 */
#include "Conversion.h"

#include "OldDataSource.h"
#include "OlePicture.h"
#include "ValueFit.h"
#include "storage/DataFile.h"
#include "storage/Database.h"
#include "storage/EngineError.h"
#include "storage/PasswordHash.h"
#include "storage/Schema.h"

#include <QDir>
#include <QTemporaryDir>
#include <utility>

namespace tolvane {

namespace {

const QString kArchive = QString::fromUtf8(schema::kArchiveTable);
const QString kOperators = QString::fromUtf8(schema::kOperatorTable);
const QString kSystem = QString::fromUtf8(schema::kSystemTable);
const QString kNumber = QStringLiteral("编号");
const QString kName = QStringLiteral("姓名");
const QString kVersion = QStringLiteral("Ver");
// An earlier file whose System table has fewer columns is older than 2.3.
constexpr int kCurrentSystemColumns = 7;
// Within a table, progress is reported every 256 rows and at each table's start, so the count
// shown may lag the true count by up to 255 rows.
constexpr qint64 kProgressEvery = 256;
// The larger page cache holds only during the fill and is put back after the commit.
constexpr qint64 kFillCacheBytes = 64LL * 1024 * 1024;
const QString kKeptInitialRows = QStringLiteral("旧表中没有行，新文件中是本程序的初始内容");

enum class Fill {
    AddRows,      // the new file has no rows of its own there
    ReplaceRows,  // the earlier rows take the place of the new file's fixed rows
    OneRow,       // the earlier first row is written over the new file's one row
};

Fill fillOf(const QString& table)
{
    if (table == kOperators || table == QString::fromUtf8(schema::kItemTable))
        return Fill::ReplaceRows;
    if (table == kSystem || table == QString::fromUtf8(schema::kDisplayFlagsTable) ||
        table == QString::fromUtf8(schema::kPrintSetupTable))
        return Fill::OneRow;
    return Fill::AddRows;
}

// Columns whose value is the program's own, never an earlier file's.
bool keptByProgram(const QString& table, const QString& column)
{
    // This column is skipped during matching, so the new file's value stays. An earlier column of
    // the same name is then listed as left over.
    return table == kSystem && column == QStringLiteral("结构版本");
}

enum class Treatment { AsIs, Photo, Password };

struct ColumnMatch {
    int source = 0;
    TargetColumn target;
    Treatment treatment = Treatment::AsIs;
};

struct TablePlan {
    const schema::TableSchema* schema = nullptr;
    QString oldName;  // empty when the earlier file lacks the table
    int oldColumnCount = 0;
    QList<ColumnMatch> matches;
    qint64 rows = 0;
};

struct Plan {
    ConversionReport report;
    QList<TablePlan> tables;
    qint64 totalRows = 0;
};

Treatment treatmentOf(const QString& table, const QString& column)
{
    if (table == kOperators && column == QStringLiteral("PWD")) return Treatment::Password;
    if (table == kArchive && column.startsWith(QStringLiteral("照片"))) return Treatment::Photo;
    return Treatment::AsIs;
}

int indexOf(const QStringList& names, const QString& name)
{
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Plan makePlan(OldDataSource& source)
{
    Plan plan;
    const QStringList oldTables = source.tableNames();
    // used marks the earlier tables matched to a schema table. The others are reported as other
    // tables, with their row counts.
    QList<bool> used(oldTables.size(), false);
    for (const schema::TableSchema& table : schema::tables()) {
        TablePlan t;
        t.schema = &table;
        TableReport r;
        r.table = table.name;
        const int found = indexOf(oldTables, table.name);
        if (found >= 0) {
            used[found] = true;
            t.oldName = oldTables[found];
            t.rows = source.rowCount(t.oldName);
            r.present = true;
            QStringList oldColumns;
            for (const OldColumn& c : source.columns(t.oldName)) oldColumns << c.name;
            t.oldColumnCount = int(oldColumns.size());
            QList<bool> taken(oldColumns.size(), false);
            for (const schema::ColumnSchema& c : table.columns) {
                // Columns that exist only before an upgrade are never filled from the earlier file
                // and are not reported as added.
                if (c.presence == schema::ColumnSchema::Presence::BeforeUpgradeOnly ||
                    keptByProgram(table.name, c.name))
                    continue;
                const int at = indexOf(oldColumns, c.name);
                if (at < 0) {
                    r.columnsAdded << c.name;
                    continue;
                }
                taken[at] = true;
                t.matches << ColumnMatch{at, TargetColumn::from(c), treatmentOf(table.name, c.name)};
            }
            for (int i = 0; i < oldColumns.size(); ++i)
                if (!taken[i]) r.columnsLeft << oldColumns[i];
            // totalRows counts only tables present in the earlier file, and it is the total that
            // progress reports.
            plan.totalRows += t.rows;
        }
        plan.report.tables << r;
        plan.tables << t;
    }
    for (int i = 0; i < oldTables.size(); ++i)
        if (!used[i]) plan.report.otherTables << OtherTable{oldTables[i], source.rowCount(oldTables[i])};
    return plan;
}

class TableCopy {
public:
    TableCopy(OldDataSource& source, Database& db, const TablePlan& plan, TableReport& report,
              const std::function<void()>& rowDone)
        : source_(source), db_(db), plan_(plan), report_(report), rowDone_(rowDone)
    {
    }

    void run()
    {
        std::unique_ptr<OldRows> rows = source_.rows(plan_.oldName);
        qint64 place = 0;
        try {
            // place counts the rows read and is still valid after the exception. If a 100-row
            // table fails after 40 rows, the refusal starts at row 41 and covers 60 rows; once
            // place reaches the count, it still covers 1.
            if (fillOf(plan_.schema->name) == Fill::OneRow)
                copyFirstRow(*rows, place);
            else
                copyEveryRow(*rows, place);
        } catch (const EngineError& e) {
            // The table cannot be read on: what was read stays, the rest is listed.
            report_.refused << Refusal{QStringLiteral("第 %1 行起").arg(place + 1), e.description(),
                                       std::max<qint64>(1, plan_.rows - place)};
        }
    }

private:
    QString columnList() const
    {
        QStringList names;
        for (const ColumnMatch& m : plan_.matches) names << quoteIdentifier(m.target.name);
        return names.join(u',');
    }

    void copyEveryRow(OldRows& rows, qint64& place)
    {
        const QString table = quoteIdentifier(plan_.schema->name);
        // The new file's own rows stay when the earlier table has none, so a
        // file is never left without an operator.
        bool replace = fillOf(plan_.schema->name) == Fill::ReplaceRows;
        // DEFAULT VALUES keeps the row count even when no column matched: each earlier row still
        // adds one row of defaults.
        QString sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        if (!plan_.matches.isEmpty())
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, columnList(),
                           QStringList(plan_.matches.size(), QStringLiteral("?")).join(u','));
        auto insert = db_.prepare(sql);
        while (rows.next()) {
            // std::exchange clears replace on the first row, so the fixed rows are deleted once,
            // and only after an earlier row was actually read.
            if (std::exchange(replace, false))
                db_.execute(QStringLiteral("DELETE FROM %1").arg(table));
            ++place;
            ++report_.read;
            try {
                insert->bindAll(rowValues(rows, place));
                insert->step();
                insert->reset();
                ++report_.written;
            } catch (const EngineError& e) {
                // Resetting on both paths leaves the statement ready for the next row, so a
                // refused row does not stop the table.
                insert->reset();
                report_.refused << Refusal{keyOf(rows, place), reasonOf(e)};
            }
            // rowDone_ runs for written and refused rows alike, so progress follows the rows read.
            rowDone_();
        }
        if (place == 0) report_.notes << kKeptInitialRows;
    }

    void copyFirstRow(OldRows& rows, qint64& place)
    {
        if (!rows.next()) {
            report_.notes << kKeptInitialRows;
            return;
        }
        place = 1;
        report_.read = 1;
        try {
            const QVariantList values = rowValues(rows, place);
            // rowValues yields one value per match, so values is empty only when no column
            // matched.
            if (values.isEmpty()) {
                report_.notes << QStringLiteral("旧表中没有本程序保存的字段，新文件中是本程序的初始内容");
            } else {
                QStringList sets;
                for (const ColumnMatch& m : plan_.matches)
                    sets << quoteIdentifier(m.target.name) + QStringLiteral("=?");
                const QString table = quoteIdentifier(plan_.schema->name);
                // The row overwritten is the one with the smallest key.
                db_.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3=(SELECT min(%3) FROM %1)")
                                .arg(table, sets.join(u','), db_.keyColumn()),
                            values);
                report_.written = 1;
            }
        } catch (const EngineError& e) {
            report_.refused << Refusal{keyOf(rows, place), reasonOf(e)};
        }
        rowDone_();
        // Later rows are still read and counted, each refused under its own key, so the report
        // accounts for every earlier row.
        while (rows.next()) {
            ++place;
            ++report_.read;
            report_.refused << Refusal{keyOf(rows, place),
                                       QStringLiteral("此表只有一行，其后的行没有转换")};
            rowDone_();
        }
    }

    QVariantList rowValues(OldRows& rows, qint64 place)
    {
        QVariantList values;
        values.reserve(plan_.matches.size());
        for (const ColumnMatch& m : plan_.matches) {
            QVariant value = fitValue(m.target, rows.value(m.source));
            // fitValue runs first, and a null fitted value skips both the hashing and the photo
            // unwrapping.
            if (!value.isNull() && m.treatment == Treatment::Password)
                value = hashPassword(value.toString());
            if (!value.isNull() && m.treatment == Treatment::Photo)
                value = photo(value.toByteArray(), m.target.name, rows, place);
            values << value;
        }
        return values;
    }

    QByteArray photo(const QByteArray& stored, const QString& column, OldRows& rows, qint64 place)
    {
        const StoredPhoto photo = photoFromStoredValue(stored);
        // A photo with no displayable picture is still written and only noted.
        if (!photo.found)
            report_.notes << QStringLiteral("%1：%2 的 OLE 对象中没有本程序能显示的图片，已按原样保存")
                                 .arg(keyOf(rows, place), column);
        return photo.bytes;
    }

    // The earlier value of the named column as text, or nothing when it
    // cannot be read.
    QString oldText(OldRows& rows, const QString& column)
    {
        for (const ColumnMatch& m : plan_.matches) {
            if (m.target.name != column) continue;
            QString text;
            silently("a row's key is only a label for the report", [&] {
                const QVariant v = rows.value(m.source);
                // Doubles are printed in their shortest form, so 1234.0 reads as 1234. Byte arrays
                // give no text.
                if (v.typeId() == QMetaType::Double)
                    text = QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
                else if (v.typeId() != QMetaType::QByteArray)
                    text = v.toString();
            });
            return text.trimmed();
        }
        return {};
    }

    QString keyOf(OldRows& rows, qint64 place)
    {
        const QString name = plan_.schema->name;
        if (name == kArchive) {
            const QString number = oldText(rows, kNumber);
            const QString person = oldText(rows, kName);
            // An archive row with 编号 1024 and a name reads 编号 1024（name）. Without a 编号, it falls
            // back to the row's place, for example 第 7 行.
            QString key = number.isEmpty() ? QStringLiteral("第 %1 行").arg(place)
                                           : QStringLiteral("编号 %1").arg(number);
            if (!person.isEmpty()) key += QStringLiteral("（%1）").arg(person);
            return key;
        }
        if (name == kOperators) {
            const QString user = oldText(rows, QStringLiteral("Name"));
            if (!user.isEmpty()) return QStringLiteral("操作员“%1”").arg(user);
        }
        return QStringLiteral("第 %1 行").arg(place);
    }

    QString reasonOf(const EngineError& e) const
    {
        // 编号 is the one value the archive requires.
        if (e.number() == engine_error::kFieldRequired && plan_.schema->name == kArchive)
            return QStringLiteral("缺少编号");
        // Duplicate-key messages are chosen by table; any other engine error keeps its own
        // description.
        if (e.number() != engine_error::kDuplicateKey) return e.description();
        if (plan_.schema->name == kArchive) return QStringLiteral("编号重复（前面已有编号相同的行）");
        if (plan_.schema->name == kOperators)
            return QStringLiteral("操作员名称重复（名称不分大小写）");
        return QStringLiteral("与前面的行重复");
    }

    OldDataSource& source_;
    Database& db_;
    const TablePlan& plan_;
    TableReport& report_;
    const std::function<void()>& rowDone_;
};

// As the upgrade to 2.3 would: a System table of an earlier version gets
// Ver = "2.3"; the new file already has the columns the upgrade adds.
void upgradeVersion(const TablePlan& system, TableReport& report, Database& db)
{
    // Runs only when the earlier System table has fewer than kCurrentSystemColumns columns, for
    // example 6. It then sets Ver on every System row.
    if (system.oldName.isEmpty() || system.oldColumnCount >= kCurrentSystemColumns) return;
    db.execute(QStringLiteral("UPDATE %1 SET %2=?").arg(quoteIdentifier(kSystem), quoteIdentifier(kVersion)),
               {QString::fromUtf8(schema::kCurrentVersion)});
    report.notes << QStringLiteral("旧文件早于 2.3 版：已按升级设 Ver 为“2.3”，"
                                   "表 工程申请 有字段 用户类型、新用户类型");
}

}  // namespace

ConversionReport planConversion(OldDataSource& source)
{
    return makePlan(source).report;
}

ConversionReport copyOldData(OldDataSource& source, Database& db,
                             const ConversionProgress& progress)
{
    Plan plan = makePlan(source);
    ConversionReport& report = plan.report;
    const qint64 previousCache = db.setPageCacheBytes(kFillCacheBytes);
    WriteTransaction transaction(db);
    qint64 done = 0;
    QString current;
    // rowDone captures done and current by reference, so each report names the table being copied.
    // At 256 rows per report, the 512th row overall triggers the second report.
    const std::function<void()> rowDone = [&] {
        if (++done % kProgressEvery == 0 && progress) progress(current, done, plan.totalRows);
    };
    for (int i = 0; i < plan.tables.size(); ++i) {
        const TablePlan& table = plan.tables[i];
        // Tables the earlier file lacks keep the new file's initial content.
        if (table.oldName.isEmpty()) continue;
        current = table.schema->name;
        if (progress) progress(current, done, plan.totalRows);
        TableCopy(source, db, table, report.tables[i], rowDone).run();
        // The version is set after the System row has been copied, so it overwrites the copied
        // Ver.
        if (current == kSystem) upgradeVersion(table, report.tables[i], db);
    }
    const QVariant highest = db.scalar(
        QStringLiteral("SELECT max(%1) FROM %2").arg(quoteIdentifier(kNumber), quoteIdentifier(kArchive)));
    // nextArchiveNumber is one above the highest 编号 copied, for example 41 after a highest of 40.
    // It is 0 when the archive is empty.
    report.nextArchiveNumber = highest.isNull() ? 0 : highest.toLongLong() + 1;
    transaction.commit();
    db.setPageCacheBytes(previousCache);
    // A final report of total over total closes the progress, whatever the last multiple of 256
    // was.
    if (progress) progress({}, plan.totalRows, plan.totalRows);
    return report;
}

ConversionReport convertOldDataFile(OldDataSource& source, const ConversionTarget& target,
                                    const ConversionProgress& progress)
{
    ConversionReport planned = planConversion(source);
    // When holdsArchive() is false, nothing is created and the planned report is returned as it
    // stands.
    if (!planned.holdsArchive()) return planned;
    ConversionReport report;
    auto fill = [&](Database& db) { report = copyOldData(source, db, progress); };
    if (target.dryRun) {
        // A trial fills a file in a temporary folder, which is removed with the QTemporaryDir on
        // return. The report then shows what a conversion would do without keeping a file.
        QTemporaryDir folder;
        if (!folder.isValid()) throw permissionDenied(QDir::tempPath());
        createFilledDataFile(folder.filePath(QStringLiteral("trial.dat")), target.key,
                             target.initialPassword, fill);
        return report;
    }
    createFilledDataFile(target.path, target.key, target.initialPassword, fill);
    // written is set only after a real target has been filled.
    report.written = true;
    return report;
}

}  // namespace tolvane
