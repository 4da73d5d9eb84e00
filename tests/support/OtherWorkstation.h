#pragma once

#include "TestData.h"
#include "Workstation.h"
#include "storage/Criteria.h"
#include "storage/DataFile.h"
#include "storage/PasswordHash.h"
#include "storage/Recordset.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <memory>

namespace tolvane::test {

// How another workstation on the same data file is run: a process of its own
// (tolvane-workstation), as in an office, or a second connection of this
// process, opened beforehand, which stores within milliseconds, well before a
// row this workstation has just read counts as old enough to be read again.
enum class Elsewhere { Process, Connection };

inline const char* describe(Elsewhere how)
{
    return how == Elsewhere::Process ? "another process" : "another connection";
}

class OtherWorkstation {
public:
    OtherWorkstation(const QString& dataFile, Elsewhere how) : file_(dataFile), how_(how)
    {
        if (how == Elsewhere::Connection) db_ = openDataFile(dataFile, kTestKey);
    }

    // Stores value in column of the first row of table where find
    // ("COLUMN=VALUE") holds, through a record set as the program does (a
    // password as its hash). Returns once it is stored; a failure fails the
    // test.
    void store(const QString& table, const QString& find, const QString& column,
               const QString& value, bool password = false)
    {
        if (how_ == Elsewhere::Process) return storeInProcess(table, find, column, value, password);
        auto rows = Recordset::open(*db_, table);
        const qsizetype eq = find.indexOf(u'=');
        bool isNumber = false;
        const qlonglong number = find.mid(eq + 1).toLongLong(&isNumber);
        const QVariant wanted = isNumber ? QVariant(number) : QVariant(find.mid(eq + 1));
        ASSERT_TRUE(rows->findFirst(Criteria::equals(find.left(eq), wanted)))
            << find.toStdString();
        rows->edit();
        rows->setValue(column, password ? QVariant(hashPassword(value)) : QVariant(value));
        rows->update();
    }

    Database& database() { return *db_; }

private:
    void storeInProcess(const QString& table, const QString& find, const QString& column,
                        const QString& value, bool password)
    {
        QStringList args{QStringLiteral("set"),      QStringLiteral("--table"), table,
                         QStringLiteral("--find"),   find,
                         QStringLiteral("--column"), column,
                         QStringLiteral("--value"),  value};
        if (password) args << QStringLiteral("--password");
        Workstation other(file_, args);
        ASSERT_TRUE(other.finish()) << other.output().toStdString();
        EXPECT_EQ(other.value(QStringLiteral("result")), QStringLiteral("ok"))
            << other.output().toStdString();
    }

    QString file_;
    Elsewhere how_;
    std::unique_ptr<Database> db_;
};

// Another workstation, a process of its own, stores one value (see
// OtherWorkstation::store).
inline void storeElsewhere(const QString& dataFile, const QString& table, const QString& find,
                           const QString& column, const QString& value, bool password = false)
{
    OtherWorkstation(dataFile, Elsewhere::Process).store(table, find, column, value, password);
}

}  // namespace tolvane::test
