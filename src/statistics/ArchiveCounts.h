#pragma once

#include "CountTable.h"
#include "storage/Database.h"

#include <optional>

namespace tolvane {

struct ArchiveCountOptions {
    StatisticsRange range;
    // Ages are taken at the range's last day, or at today for the whole
    // archive.
    QDate today;
    // 原单位 shows this many employers by count; the rest add up to "其他".
    int topEmployers = 10;
};

// The tables in the order they are shown.
enum class CountKind { Sex, Education, Reason, Employer, AgeBand, MonthIn, MonthOut };
inline constexpr int kCountTables = 7;

// Counts the archive in one pass over its rows: 性别, 学历, 失业原因, 原单位
// (the largest ones and "其他"), age band and month of 交档时间 of the rows
// whose 交档时间 lies in the range, and the month of 调档时间 of every row
// transferred out within the range (whatever its 交档时间). Empty values,
// and dates that are no dates, count as "未填". A month table lists every
// month of the range (or from the first to the last month found), with the
// months without files as 0. progress gets rows read out of the rows there
// are; returning false stops the count, which then gives nothing.
std::optional<QList<CountTable>> countArchive(Database& db, const ArchiveCountOptions& options,
                                              const EngineProgress& progress = {});

// The age bands, youngest first.
QStringList ageBandLabels();

}  // namespace tolvane
