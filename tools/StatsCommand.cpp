/*
 * Runs the stats command. Options are taken out of the argument list until only the file is left.
 * countArchive's tables and a retirement table are then built for today's date and written as text
 * or CSV to standard output, as UTF-8 bytes.
 */
#include "StatsCommand.h"

#include "statistics/ArchiveCounts.h"
#include "statistics/RetirementDue.h"
#include "storage/DataFile.h"
#include "storage/SettingsStore.h"

#include <QDate>
#include <cstdio>
#include <stdexcept>

namespace tolvane {

namespace {

QString takeOption(QStringList& args, const QString& flag)
{
    const qsizetype i = args.indexOf(flag);
    if (i < 0) return {};
    // A flag given last, with no value after it, throws, and main shows usage for it.
    if (i + 1 >= args.size()) throw std::invalid_argument(flag.toStdString());
    const QString value = args[i + 1];
    args.remove(i, 2);
    return value;
}

int positiveNumber(const QString& text, int fallback)
{
    // An absent option gives the fallback; "0", "-3" or "ten" throw.
    if (text.isEmpty()) return fallback;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1) throw std::invalid_argument(text.toStdString());
    return n;
}

}  // namespace

int statsCommand(QStringList args, const SettingsStore& settings)
{
    const bool csv = args.removeAll(QStringLiteral("--csv")) > 0;
    const QString fromText = takeOption(args, QStringLiteral("--from"));
    const QString toText = takeOption(args, QStringLiteral("--to"));
    const int top = positiveNumber(takeOption(args, QStringLiteral("--top")), 10);
    const int months = positiveNumber(takeOption(args, QStringLiteral("--months")), 3);
    if (args.size() != 1) throw std::invalid_argument("file");

    ArchiveCountOptions options;
    options.today = QDate::currentDate();
    options.topEmployers = top;
    // Giving either end parses both, so --from alone also hands an empty text to parseMonth. A
    // null month or an end before the start throws.
    if (!fromText.isEmpty() || !toText.isEmpty()) {
        options.range.from = StatisticsRange::parseMonth(fromText);
        options.range.to = StatisticsRange::parseMonth(toText);
        if (options.range.from.isNull() || options.range.to.isNull() ||
            options.range.to < options.range.from)
            throw std::invalid_argument("range");
    }

    auto db = openDataFile(args[0], setting::dataKey(settings));
    QList<CountTable> tables = *countArchive(*db, options);
    tables.append(retirementTable(*db, options.today, months));
    const QString heading = QStringLiteral("档案统计 %1").arg(options.range.text());
    const QString text = csv ? countTablesCsv(tables, heading) : countTablesText(tables, heading);
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    return 0;
}

}  // namespace tolvane
