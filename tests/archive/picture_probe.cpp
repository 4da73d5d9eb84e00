// Shows one picture file the way a photo box does, in a process of its own,
// and tells what it cost: tolvane-picture-probe <file> <width> <height>
// prints "drawn" or "refused", the process's peak resident memory and how
// far its address space grew while the picture was decoded and drawn (both
// in KB). Memory the decoders ask for but never touch counts in the second.
#include "archive/Picture.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>

namespace {

qint64 statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ')[0].toLongLong();
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) return 2;
    const QByteArray bytes = file.readAll();
    const QSize size(atoi(argv[2]), atoi(argv[3]));
    const qint64 virtualBefore = statusKb("VmPeak:");
    const bool drawn = !tolvane::renderPicture(bytes, size).isNull();
    const qint64 grown = statusKb("VmPeak:") - virtualBefore;
    std::printf("%s %lld %lld\n", drawn ? "drawn" : "refused",
                static_cast<long long>(statusKb("VmHWM:")), static_cast<long long>(grown));
    return 0;
}
