// The statistics over a 1,000,000-row data file: every count table in one
// pass, for the whole archive and for a quarter of 交档时间, beside the
// engine's plainest grouping (SELECT 性别, count(*) FROM dangan GROUP BY 性别)
// and a bare count(*) on the same connection in the same process. Each
// figure is the median of five runs, wall clock and CPU; the ratio is ours
// over the plain grouping's. The data file is opened once, outside the
// figures. CPU is the process's, both threads together.
#include "SeededFile.h"
#include "statistics/ArchiveCounts.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "storage/SettingsStore.h"
#include "storage/StoredDate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace tolvane;

namespace {

constexpr qint64 kRows = 1'000'000;
constexpr int kRuns = 5;

struct Figure {
    double wallMs = 0;
    double cpuMs = 0;
};

Figure median(const std::function<void()>& work)
{
    std::vector<double> wall, cpu;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        const std::clock_t c0 = std::clock();
        timer.start();
        work();
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(double(std::clock() - c0) * 1000.0 / CLOCKS_PER_SEC);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[kRuns / 2], cpu[kRuns / 2]};
}

void drain(Database& db, const char* sql)
{
    auto st = db.prepare(QString::fromUtf8(sql));
    while (st->step()) {
    }
    st->reset();
}

}  // namespace

int main(int argc, char** argv)
{
    keepLocalTimeZoneLoaded();
    QCoreApplication app(argc, argv);
    try {
        const QString key = setting::dataKey(SettingsStore());
        // The same file as the other window benchmarks: seeded once for all.
        const QString file =
            QCoreApplication::applicationDirPath() + QStringLiteral("/archive_bench.dat");
        bench::prepareSeededFile(file, key, kRows, 1);
        auto db = openDataFile(file, key);

        ArchiveCountOptions whole;
        whole.today = QDate(2026, 12, 13);
        ArchiveCountOptions quarter = whole;
        quarter.range = {QDate(2020, 1, 1), QDate(2020, 3, 1)};

        const Figure plain = median([&] { drain(*db, "SELECT 性别, count(*) FROM dangan GROUP BY 性别"); });
        const Figure count = median([&] { drain(*db, "SELECT count(*) FROM dangan"); });
        const Figure all = median([&] { countArchive(*db, whole); });
        const Figure part = median([&] { countArchive(*db, quarter); });
        // As the window and tolvane-data count: a second connection takes
        // half of the keys on a thread of its own.
        ArchiveCountOptions shared = whole;
        shared.openReader = [&] { return openDataFile(file, key); };
        const Figure both = median([&] { countArchive(*db, shared); });
        ArchiveCountOptions sharedQuarter = quarter;
        sharedQuarter.openReader = shared.openReader;
        const Figure bothPart = median([&] { countArchive(*db, sharedQuarter); });

        std::printf("%-44s %10s %10s %8s\n", "over 1,000,000 rows (median of 5)", "wall ms",
                    "CPU ms", "ratio");
        const auto row = [&](const char* name, const Figure& f) {
            std::printf("%-44s %10.0f %10.0f %8.2f\n", name, f.wallMs, f.cpuMs,
                        f.wallMs / plain.wallMs);
        };
        row("engine: GROUP BY 性别 (plainest grouping)", plain);
        row("engine: count(*)", count);
        row("all seven tables, whole archive", all);
        row("all seven tables, 交档时间 2020-01..03", part);
        row("all seven tables, whole, two connections", both);
        row("all seven tables, 2020-01..03, two connections", bothPart);
    } catch (const EngineError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
    return 0;
}
