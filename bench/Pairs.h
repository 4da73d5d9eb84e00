#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tolvane::bench {

// Paired figures: the program's way and the engine's plainest equivalent of
// one operation, timed in turns (ours, then the engine's, again and again)
// so that both see the same load and the same warm caches, and reported as
// medians with their ratio and the goal.
struct Pair {
    QString operation;
    std::function<bool()> ours;    // false: a wrong result
    QString engineWhat;            // what the engine does
    std::function<bool()> engine;  // empty: a fixed figure (engineMs)
    QString goal;                  // as the closing table reads it
    // Whether the medians meet the goal (empty: no goal to check).
    std::function<bool(double ours, double engine)> met = {};
    int runs = 5;
    double engineMs = 0;
    std::function<void()> afterOurs = {};   // untimed, after each run of ours
    std::function<void()> beforeOurs = {};  // untimed, before each run of ours
};

struct PairResult {
    double ours = 0;       // median ms
    double engine = 0;     // median ms
    double oursCpu = 0;    // median CPU ms of the process
    double engineCpu = 0;  // median CPU ms of the process
    bool error = false;
};

// Runs each pair once unmeasured (to warm it), then runs times in turns.
std::vector<PairResult> runPairs(const std::vector<Pair>& pairs);

// The closing table: operation, ours, engine, ratio, goal, met, and the
// CPU times of both with their ratio (steadier than the wall clock on a
// machine that others share).
void printPairs(const QString& title, const std::vector<Pair>& pairs,
                const std::vector<PairResult>& results);

// Milliseconds that f takes once.
double timeMs(const std::function<void()>& f);
// Milliseconds of CPU (user and system, every thread of the process) that f
// takes once; wall is set to its wall-clock milliseconds.
double cpuMs(const std::function<void()>& f, double& wall);

void print(const QString& text);

// Only pairs whose operation contains filter (empty: all).
std::vector<Pair> selected(std::vector<Pair> pairs, const QString& filter);

}  // namespace tolvane::bench
