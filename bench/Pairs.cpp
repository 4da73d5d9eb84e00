#include "Pairs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace tolvane::bench {

namespace {

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int displayWidth(const QString& s)
{
    int w = 0;
    for (QChar c : s) w += c.unicode() >= 0x1100 ? 2 : 1;
    return w;
}

QString padded(const QString& s, int width, bool right)
{
    const QString fill(std::max(0, width - displayWidth(s)), u' ');
    return right ? fill + s : s + fill;
}

QString number(double v)
{
    return QString::number(v, 'f', v < 10 ? 2 : 1);
}

}  // namespace

double timeMs(const std::function<void()>& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void print(const QString& text)
{
    std::fputs((text + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

std::vector<PairResult> runPairs(const std::vector<Pair>& pairs)
{
    std::vector<PairResult> results;
    for (const Pair& p : pairs) {
        PairResult r;
        std::vector<double> ours;
        std::vector<double> engine;
        for (int run = 0; run <= p.runs && !r.error; ++run) {
            bool right = true;
            if (p.beforeOurs) p.beforeOurs();
            const double a = timeMs([&] { right = p.ours(); });
            if (p.afterOurs) p.afterOurs();
            double b = p.engineMs;
            if (p.engine) b = timeMs([&] { right = p.engine() && right; });
            r.error = !right;
            if (run == 0) continue;  // warming
            ours.push_back(a);
            engine.push_back(b);
        }
        r.ours = median(ours);
        r.engine = median(engine);
        std::fprintf(stderr, "%s: %.2f ms, engine %.2f ms%s\n", qPrintable(p.operation), r.ours,
                     r.engine, r.error ? " (wrong result)" : "");
        results.push_back(r);
    }
    return results;
}

void printPairs(const QString& title, const std::vector<Pair>& pairs,
                const std::vector<PairResult>& results)
{
    const int widths[] = {46, 10, 44, 10, 7, 34, 4};
    auto row = [&](const QStringList& cells) {
        QString line;
        for (int i = 0; i < cells.size(); ++i)
            line += padded(cells[i], widths[i], i == 1 || i == 3 || i == 4) + u' ';
        print(line.trimmed());
    };
    print({});
    print(title);
    row({QStringLiteral("operation"), QStringLiteral("ours ms"), QStringLiteral("engine"),
         QStringLiteral("engine ms"), QStringLiteral("ratio"), QStringLiteral("goal"),
         QStringLiteral("met")});
    for (size_t i = 0; i < pairs.size() && i < results.size(); ++i) {
        const Pair& p = pairs[i];
        const PairResult& r = results[i];
        const QString ratio = r.error || r.engine <= 0 ? QStringLiteral("-")
                                                       : QString::number(r.ours / r.engine, 'f', 2);
        QString met = QStringLiteral("-");
        if (r.error)
            met = QStringLiteral("ERR");
        else if (p.met)
            met = p.met(r.ours, r.engine) ? QStringLiteral("yes") : QStringLiteral("NO");
        row({p.operation, r.error ? QStringLiteral("error") : number(r.ours), p.engineWhat,
             number(r.engine), ratio, p.goal, met});
    }
    print(QStringLiteral("ratio = ours / engine; medians of runs in turns after one warming run "
                         "each, on this machine under its current load."));
}

std::vector<Pair> selected(std::vector<Pair> pairs, const QString& filter)
{
    if (filter.isEmpty()) return pairs;
    std::erase_if(pairs, [&](const Pair& p) { return !p.operation.contains(filter); });
    return pairs;
}

}  // namespace tolvane::bench
