#pragma once
// What the in-process benchmarks time with: the median of several runs, the wall time of a piece of work,
// and of another program run to its end (its start included, as a user running it from a shell pays it).

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

namespace qf::bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double timeMs(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// Its output is dropped.
inline double runMs(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    return timeMs([&] {
        process.start(program, arguments);
        process.waitForFinished(-1);
    });
}

}  // namespace qf::bench
