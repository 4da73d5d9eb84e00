// Photos from hostile files: for each file of a folder (by default the
// hostile pictures the tests use), the time the photo box (139 by 115) and
// the full view take to show it or refuse it, and the peak memory of a
// process that did only that. Each file runs in a child process of its own,
// so one file's memory is not another's. Beside them, the same two boxes
// showing an ordinary camera photo and an ordinary drawing in the same kind
// of process, and each file's time as a ratio of the photo's.
//
//   build/bench/picture_bench [folder]
//   build/bench/picture_bench --one file    (one file, one line)
#include "ProcessRun.h"
#include "archive/PhotoBox.h"
#include "archive/PhotoWindow.h"
#include "ui_PhotoWindow.h"
#include "storage/StoredDate.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

using namespace tolvane;
using namespace tolvane::bench;

namespace {

struct Shown {
    double ms = 0;
    bool picture = false;  // a picture is shown, not the placeholder
};

Shown showIn(PhotoBox* box, const QByteArray& bytes)
{
    QElapsedTimer timer;
    timer.start();
    box->setData(bytes);
    box->repaint();
    return {timer.nsecsElapsed() / 1e6, !box->pixmap().isNull()};
}

// Child: shows one file in both boxes and prints
// "<box ms> <box shown> <full ms> <full shown> <peak KB before> <peak KB after>".
int showOne(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 2;
    const QByteArray bytes = file.readAll();
    PhotoBox box;
    box.resize(141, 117);
    box.show();
    PhotoWindow full;
    full.show();
    QApplication::processEvents();
    // Fonts and the like are loaded once in a program that runs: not here.
    showIn(&box, "?");
    box.setData({});
    const qint64 before = residentKb("VmHWM:");
    const Shown small = showIn(&box, bytes);
    const Shown large = showIn(full.ui().Image1, bytes);
    std::printf("%.2f %d %.2f %d %lld %lld\n", small.ms, small.picture, large.ms, large.picture,
                static_cast<long long>(before), static_cast<long long>(residentKb("VmHWM:")));
    return 0;
}

QByteArray cameraPhoto()
{
    // A 4000 by 3000 photo with detail in it, as a phone saves one.
    QImage image(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) line[x] = qRgb(x * 7 % 256, y * 3 % 256, (x ^ y) % 256);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

struct Row {
    QString name;
    qint64 size = 0;
    double boxMs = 0, fullMs = 0;
    QString boxShown, fullShown;
    double peakMb = 0, addedMb = 0;
};

Row measure(const QString& program, const QString& path)
{
    const ProcessResult r = runProcess(program, {QStringLiteral("--one"), path}, {});
    Row row;
    row.name = QFileInfo(path).fileName();
    row.size = QFileInfo(path).size();
    const QList<QByteArray> f = r.head.trimmed().split(' ');
    if (r.exitCode != 0 || f.size() != 6) {
        row.boxShown = row.fullShown = QStringLiteral("failed (exit %1)").arg(r.exitCode);
        return row;
    }
    row.boxMs = f[0].toDouble();
    row.boxShown = f[1] == "1" ? QStringLiteral("shown") : QStringLiteral("refused");
    row.fullMs = f[2].toDouble();
    row.fullShown = f[3] == "1" ? QStringLiteral("shown") : QStringLiteral("refused");
    row.peakMb = f[5].toLongLong() / 1024.0;
    row.addedMb = (f[5].toLongLong() - f[4].toLongLong()) / 1024.0;
    return row;
}

}  // namespace

int main(int argc, char** argv)
{
    keepLocalTimeZoneLoaded();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--one")) return showOne(args[2]);

    const QString folder = args.size() > 1 ? args[1] : QStringLiteral(TOLVANE_PICTURE_FIXTURES);
    const QDir dir(folder);
    if (!dir.exists()) {
        std::fprintf(stderr, "no folder %s\n", qPrintable(folder));
        return 1;
    }
    QTemporaryDir scratch;
    const QString photo = scratch.filePath(QStringLiteral("camera.jpg"));
    const QString drawing = scratch.filePath(QStringLiteral("drawing.bmp"));
    {
        QFile f(photo);
        if (!f.open(QIODevice::WriteOnly) || f.write(cameraPhoto()) < 0) return 1;
        QImage image(1024, 768, QImage::Format_RGB888);
        image.fill(Qt::darkCyan);
        if (!image.save(drawing, "BMP")) return 1;
    }
    const QString program = QApplication::applicationFilePath();
    QList<Row> rows;
    rows << measure(program, photo) << measure(program, drawing);
    const double reference = rows[0].boxMs + rows[0].fullMs;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files, QDir::Name)) {
        if (info.suffix() == QLatin1String("md")) continue;
        rows << measure(program, info.filePath());
    }

    std::printf("%-40s %8s %9s %-8s %9s %-8s %8s %8s %7s\n", "file", "bytes", "box ms", "box",
                "full ms", "full", "peak MB", "+MB", "ratio");
    // peak MB: the child's VmHWM at the end; +MB: what showing the file added.
    for (const Row& r : rows) {
        const double ratio = reference > 0 ? (r.boxMs + r.fullMs) / reference : 0;
        std::printf("%-40s %8lld %9.2f %-8s %9.2f %-8s %8.1f %8.1f %7.2f\n", qPrintable(r.name),
                    static_cast<long long>(r.size), r.boxMs, qPrintable(r.boxShown), r.fullMs,
                    qPrintable(r.fullShown), r.peakMb, r.addedMb, ratio);
    }
    std::printf("ratio: both boxes' time over the same for camera.jpg (4000x3000 JPEG)\n");
    return 0;
}
