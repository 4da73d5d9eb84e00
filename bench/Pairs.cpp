/*
 * Times pairs of operations, the program's and the engine's, in alternating runs, then prints the
 * comparison table. runPairs drives each Pair's callbacks through cpuMs and timeMs, discards the
 * first run and reduces the rest to medians in a PairResult. printPairs matches those results to
 * the pairs by index, so both vectors must be in the same order. print writes each line to stdout
 * and flushes it at once, and the file-local helpers pad cells to fixed display widths.
 */
#include "Pairs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace tolvane::bench {

namespace {

// Sorts a copy. An even count averages the middle two, so {4, 1, 3, 2} gives 2.5, and an empty
// vector gives 0.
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
    // Code units from U+1100 up, which covers CJK text, take two terminal columns: "定位 编号" is 4 +
    // 1 + 4 = 9.
    for (QChar c : s) w += c.unicode() >= 0x1100 ? 2 : 1;
    return w;
}

QString padded(const QString& s, int width, bool right)
{
    // Text wider than width is not cut, only left without padding.
    const QString fill(std::max(0, width - displayWidth(s)), u' ');
    return right ? fill + s : s + fill;
}

QString number(double v)
{
    // Two decimals below 10 and one from 10 up: 3.14159 prints 3.14 and 123.46 prints 123.5.
    return QString::number(v, 'f', v < 10 ? 2 : 1);
}

QByteArray loadAverage()
{
    std::FILE* f = std::fopen("/proc/loadavg", "r");
    if (!f) return "unknown\n";
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    // The line keeps its own newline, which the closing printf depends on.
    return read ? QByteArray(line) : QByteArray("unknown\n");
}

}  // namespace

double timeMs(const std::function<void()>& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double cpuMs(const std::function<void()>& f, double& wall)
{
    auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
    };
    // The CPU interval encloses the wall-clock one, so both cover the same call of f.
    const double start = cpuNow();
    wall = timeMs(f);
    return cpuNow() - start;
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
        std::vector<double> oursCpu;
        std::vector<double> engineCpu;
        // There are runs + 1 passes and the first only warms up: runs 9 gives 10 passes and 9
        // measured figures. A wrong result stops any further passes.
        for (int run = 0; run <= p.runs && !r.error; ++run) {
            bool right = true;
            if (p.beforeOurs) p.beforeOurs();
            double a = 0;
            const double ac = cpuMs([&] { right = p.ours(); }, a);
            if (p.afterOurs) p.afterOurs();
            // Without an engine callback, the fixed engineMs stands for both its wall and its CPU
            // figure in every run.
            double b = p.engineMs;
            double bc = p.engineMs;
            // right ends true only when both the program's result and the engine's are.
            if (p.engine) bc = cpuMs([&] { right = p.engine() && right; }, b);
            r.error = !right;
            if (run == 0) continue;  // warming
            ours.push_back(a);
            engine.push_back(b);
            oursCpu.push_back(ac);
            engineCpu.push_back(bc);
        }
        r.ours = median(ours);
        r.engine = median(engine);
        r.oursCpu = median(oursCpu);
        r.engineCpu = median(engineCpu);
        std::fprintf(stderr, "%s: %.2f ms (CPU %.2f), engine %.2f ms (CPU %.2f)%s\n",
                     qPrintable(p.operation), r.ours, r.oursCpu, r.engine, r.engineCpu,
                     r.error ? " (wrong result)" : "");
        results.push_back(r);
    }
    return results;
}

void printPairs(const QString& title, const std::vector<Pair>& pairs,
                const std::vector<PairResult>& results)
{
    const int widths[] = {46, 10, 44, 10, 7, 34, 4, 9, 9, 7};
    auto row = [&](const QStringList& cells) {
        QString line;
        for (int i = 0; i < cells.size(); ++i)
            line += padded(cells[i], widths[i], i == 1 || i == 3 || i == 4 || i >= 7) + u' ';
        print(line.trimmed());
    };
    print({});
    print(title);
    row({QStringLiteral("operation"), QStringLiteral("ours ms"), QStringLiteral("engine"),
         QStringLiteral("engine ms"), QStringLiteral("ratio"), QStringLiteral("goal"),
         QStringLiteral("met"), QStringLiteral("ours CPU"), QStringLiteral("eng CPU"),
         QStringLiteral("CPU r")});
    for (size_t i = 0; i < pairs.size() && i < results.size(); ++i) {
        const Pair& p = pairs[i];
        const PairResult& r = results[i];
        // A failed run, or an engine median of zero or less, shows a dash instead of a ratio, so
        // the code never divides by zero.
        const QString ratio = r.error || r.engine <= 0 ? QStringLiteral("-")
                                                       : QString::number(r.ours / r.engine, 'f', 2);
        QString met = QStringLiteral("-");
        if (r.error)
            met = QStringLiteral("ERR");
        else if (p.met)
            met = p.met(r.ours, r.engine) ? QStringLiteral("yes") : QStringLiteral("NO");
        const QString cpuRatio = r.error || r.engineCpu <= 0
                                     ? QStringLiteral("-")
                                     : QString::number(r.oursCpu / r.engineCpu, 'f', 2);
        row({p.operation, r.error ? QStringLiteral("error") : number(r.ours), p.engineWhat,
             number(r.engine), ratio, p.goal, met, number(r.oursCpu), number(r.engineCpu),
             cpuRatio});
    }
    print(QStringLiteral("ratio = ours / engine; medians of runs in turns after one warming run "
                         "each, on this machine under its current load; CPU: the process's CPU "
                         "time in the same runs."));
    std::fprintf(stdout, "load average at the end: %s", loadAverage().constData());
}

std::vector<Pair> selected(std::vector<Pair> pairs, const QString& filter)
{
    if (filter.isEmpty()) return pairs;
    // Case-sensitive substring match on the operation name.
    std::erase_if(pairs, [&](const Pair& p) { return !p.operation.contains(filter); });
    return pairs;
}

}  // namespace tolvane::bench
