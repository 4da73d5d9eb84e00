// The conversion of an earlier data file: archive rows read from a source in
// memory (as the Access reader hands them over: texts, dates, numbers, a
// photo in an OLE object on every tenth row), fitted to the program's columns
// and written into a new data file; beside it the engine writing the same
// final rows into a new data file through one prepared statement in one
// transaction, in the same process. Both include making the file (its key
// derivation and tables). The closing lines give rows a second for each, by
// the clock and by the process's own processor time (the build machine is
// shared, so the clock also counts waiting for a processor), and their
// ratio; the goal is at least 20,000 archive rows a second.
#include "convert/Conversion.h"
#include "convert/MemorySource.h"
#include "convert/OlePicture.h"
#include "storage/DataFile.h"
#include "storage/Database.h"
#include "storage/EngineError.h"
#include "storage/Schema.h"
#include "storage/SettingsStore.h"
#include "storage/StoredDate.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <map>
#include <sys/resource.h>

using namespace tolvane;

namespace {

constexpr qint64 kRows = 200'000;
constexpr int kPhotoEvery = 10;
constexpr double kGoalRowsPerSecond = 20'000;

QString key;
// Every run of each, added up.
struct Totals {
    qint64 rows = 0;
    double seconds = 0;     // by the clock
    double cpuSeconds = 0;  // this process's processor time
    double clockRate() const { return rows / seconds; }
    double cpuRate() const { return rows / cpuSeconds; }
};
std::map<std::string, Totals> totals;

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Times one run of work by the clock and by processor time.
struct Timing {
    QElapsedTimer clock;
    double cpuStart = processorSeconds();
    Timing() { clock.start(); }
    double seconds() const { return double(clock.nsecsElapsed()) / 1e9; }
    double cpuSeconds() const { return processorSeconds() - cpuStart; }
};

const QStringList kSurnames{"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴"};
const QStringList kGiven{"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋"};
const QStringList kSchooling{"小学", "初中", "高中", "大专", "本科", "中专"};

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A 2 KB bitmap wrapped as an object field keeps it.
QByteArray wrappedPhoto()
{
    const QByteArray pixels(2048, '\x5a');
    const QByteArray dib = le32(40) + le32(32) + le32(16) + QByteArray("\x01\0\x20\0", 4) +
                           QByteArray(24, '\0') + pixels;
    const QByteArray bitmap = "BM" + le32(quint32(14 + dib.size())) + le32(0) + le32(54) + dib;
    auto text = [](const QByteArray& t) { return le32(quint32(t.size() + 1)) + t + '\0'; };
    const QByteArray header("\x15\x1c\x2f\x00\x02\x00\x00\x00\x08\x00\x0e\x00\x14\x00\x1c\x00"
                            "\xff\xff\xff\xff" "Picture\0Paint.Picture\0", 47);
    return header + le32(0x0501) + le32(2) + text("Paint.Picture") + text({}) + text({}) +
           le32(quint32(bitmap.size())) + bitmap;
}

QDateTime day(qint64 i, int fromYear, int years)
{
    return QDateTime(QDate(fromYear + int(i % years), 1 + int(i % 12), 1 + int(i % 28)),
                     QTime(int(i % 24), int(i % 60), int(i * 7 % 60)), Qt::UTC);
}

// The archive columns in the program's order, as the earlier file has them.
QList<OldColumn> archiveColumns()
{
    QList<OldColumn> columns;
    for (const schema::ColumnSchema& c : schema::tables().constFirst().columns) {
        const FieldKind kind = fieldKindFromDeclaredType(c.type);
        OldKind old = OldKind::Text;
        if (kind == FieldKind::Date) old = OldKind::DateTime;
        if (kind == FieldKind::Binary) old = OldKind::LongBinary;
        if (kind == FieldKind::Number) old = OldKind::LongInteger;
        columns << OldColumn{c.name, old};
    }
    return columns;
}

QVariantList archiveRow(qint64 i)
{
    static const QByteArray photo = wrappedPhoto();
    const QString name = kSurnames[i % 10] + kGiven[i / 10 % 10] + kGiven[i / 100 % 10];
    return {int(i + 1), day(i, 1995, 25), name, i % 2 ? "男" : "女", day(i, 1950, 30),
            kSchooling[i % kSchooling.size()], day(i, 1970, 30), "企业改制", "第一机械厂",
            day(i, 2010, 30), QVariant(), QVariant(), QVariant(),
            QStringLiteral("0371-%1").arg(5550000 + i), QStringLiteral("郑州市金水路%1号").arg(i % 500),
            QStringLiteral("4101021960%1").arg(i, 8, 10, QChar(u'0')), "备注", "汉族", QVariant(),
            QVariant(), QVariant(), QVariant(), i % kPhotoEvery ? QVariant() : QVariant(photo),
            QVariant(), QVariant(), QVariant()};
}

MemorySource& source()
{
    static MemorySource s = [] {
        MemorySource m;
        m.add({QStringLiteral("dangan"), archiveColumns(), kRows, archiveRow});
        return m;
    }();
    return s;
}

void record(benchmark::State& state, const char* name, qint64 rows, const Timing& timing)
{
    state.SetIterationTime(timing.seconds());
    Totals& t = totals[name];
    t.rows += rows;
    t.seconds += timing.seconds();
    t.cpuSeconds += timing.cpuSeconds();
    state.counters["rows_per_s"] = t.clockRate();
    state.counters["rows_per_cpu_s"] = t.cpuRate();
}

void conversion(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        const Timing timing;
        const ConversionReport report = convertOldDataFile(
            source(), {dir.filePath(QStringLiteral("new.dat")), key, QStringLiteral("888"), false});
        if (report.tables.constFirst().written != kRows) state.SkipWithError("rows refused");
        record(state, "conversion", report.tables.constFirst().written, timing);
    }
}

// The same final rows, already fitted and with their photos taken out, put
// in by the engine through one statement.
void engine(benchmark::State& state)
{
    QStringList names;
    QStringList marks;
    for (const OldColumn& c : archiveColumns()) {
        names << quoteIdentifier(c.name);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO dangan (%1) VALUES (%2)")
                            .arg(names.join(u','), marks.join(u','));
    for (auto _ : state) {
        QTemporaryDir dir;
        const Timing timing;
        createFilledDataFile(dir.filePath(QStringLiteral("new.dat")), key, QStringLiteral("888"),
                             [&](Database& db) {
                                 const qint64 cache = db.setPageCacheBytes(64LL * 1024 * 1024);
                                 WriteTransaction t(db);
                                 auto insert = db.prepare(sql);
                                 for (qint64 i = 0; i < kRows; ++i) {
                                     QVariantList row = archiveRow(i);
                                     if (!row[22].isNull())
                                         row[22] = photoFromStoredValue(row[22].toByteArray()).bytes;
                                     insert->bindAll(row);
                                     insert->step();
                                     insert->reset();
                                 }
                                 t.commit();
                                 db.setPageCacheBytes(cache);
                             });
        record(state, "engine", kRows, timing);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    keepLocalTimeZoneLoaded();
    QCoreApplication app(argc, argv);
    key = setting::dataKey(SettingsStore());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    auto reg = [](const char* name, void (*fn)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, fn)
            ->Iterations(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    reg("conversion/200,000 archive rows into a new file", conversion);
    reg("engine/the same rows inserted directly", engine);
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const EngineError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
    benchmark::Shutdown();
    if (totals.count("conversion") && totals.count("engine")) {
        const Totals& ours = totals["conversion"];
        const Totals& raw = totals["engine"];
        std::printf("\n%-12s %14s %18s\n", "", "rows/s (clock)", "rows/s (processor)");
        std::printf("%-12s %14.0f %18.0f\n", "conversion", ours.clockRate(), ours.cpuRate());
        std::printf("%-12s %14.0f %18.0f\n", "engine", raw.clockRate(), raw.cpuRate());
        std::printf("%-12s %14.2f %18.2f\n", "ratio", raw.clockRate() / ours.clockRate(),
                    raw.cpuRate() / ours.cpuRate());
        std::printf("goal: at least %.0f archive rows a second\n", kGoalRowsPerSecond);
    }
    return 0;
}
