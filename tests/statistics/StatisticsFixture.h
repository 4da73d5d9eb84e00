#pragma once

#include "TestData.h"

#include <QVariant>

namespace tolvane::test {

// Archive rows for the statistics, each value as stored (null where a
// QVariant is empty).
struct ArchiveRow {
    int number;
    QVariant sex, education, reason, employer, born, received, transferred, retires;
};

inline void insertRows(Database& db, std::initializer_list<ArchiveRow> rows)
{
    for (const ArchiveRow& r : rows)
        db.execute(QStringLiteral("INSERT INTO dangan (编号, 姓名, 性别, 学历, 失业原因, 原单位, "
                                  "出生年月, 交档时间, 调档时间, 退休日期) "
                                  "VALUES (?, '某人', ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {r.number, r.sex, r.education, r.reason, r.employer, r.born, r.received,
                    r.transferred, r.retires});
}

}  // namespace tolvane::test
