#include "Picture.h"

#include "WindowsMetafile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

namespace tolvane {

namespace {

const char* formatOf(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Bitmap:
        return "BMP";
    case PictureKind::Jpeg:
        return "JPEG";
    case PictureKind::Gif:
        return "GIF";
    default:
        return "";
    }
}

// A reader of exactly that format: bytes that do not suit it are not handed
// to any other reader the toolkit has.
struct Reader {
    QBuffer buffer;
    QImageReader reader;
    Reader(const QByteArray& bytes, PictureKind kind)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setFormat(formatOf(kind));
        reader.setAutoDetectImageFormat(false);
        reader.setDecideFormatFromContent(false);
    }
};

quint16 le16(const QByteArray& b, qsizetype at)
{
    return at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}

// The GIF reader draws every frame onto a canvas of the logical screen's
// size, so that is what a GIF costs; a first frame reaching past the screen
// counts as well.
QSize gifCanvas(const QByteArray& b)
{
    if (b.size() < 13) return {};
    int width = le16(b, 6);
    int height = le16(b, 8);
    qsizetype at = 13;
    if (b[10] & 0x80) at += 3 << ((b[10] & 0x07) + 1);  // global colour table
    while (at < b.size()) {
        const quint8 block = static_cast<quint8>(b[at]);
        if (block == 0x2C) {  // the first image
            width = std::max(width, le16(b, at + 1) + le16(b, at + 5));
            height = std::max(height, le16(b, at + 3) + le16(b, at + 7));
            break;
        }
        if (block != 0x21) break;
        at += 2;  // extension introducer and label, then data blocks
        while (at < b.size() && b[at] != 0) at += 1 + static_cast<quint8>(b[at]);
        ++at;
    }
    return {width, height};
}

qint64 pixelsOf(const QSize& size)
{
    return qint64(size.width()) * size.height();
}

QImage renderMetafile(const QByteArray& bytes, const QSize& size, const MetafileBudget& budget)
{
    WindowsMetafile wmf;
    if (!wmf.load(bytes)) return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    wmf.render(painter, QRectF(QPointF(0, 0), size), budget);
    return image;
}

QImage renderRaster(const QByteArray& bytes, PictureKind kind, const QSize& size)
{
    const QSize declared = declaredSize(bytes);
    if (declared.isEmpty() || pixelsOf(declared) > kMaxPicturePixels) return {};
    Reader r(bytes, kind);
    // JPEG decodes straight at (about) the wanted size; the others are
    // scaled once read.
    if (kind == PictureKind::Jpeg) r.reader.setScaledSize(size);
    QImage image = r.reader.read();
    if (image.isNull()) return {};
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QString megabytes(qint64 bytes)
{
    return QString::number(bytes / (1024.0 * 1024.0), 'f', 1);
}

PhotoFile tooLarge(qint64 bytes)
{
    return {{},
            QStringLiteral("照片文件太大（%1 MB），不能超过 %2 MB，未选用。")
                .arg(megabytes(bytes), megabytes(kMaxPhotoFileBytes))};
}

}  // namespace

PictureKind pictureKind(const QByteArray& bytes)
{
    if (bytes.startsWith("BM")) return PictureKind::Bitmap;
    if (bytes.startsWith("\xFF\xD8\xFF")) return PictureKind::Jpeg;
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) return PictureKind::Gif;
    if (WindowsMetafile::isMetafile(bytes)) return PictureKind::Metafile;
    return PictureKind::None;
}

QSize declaredSize(const QByteArray& bytes)
{
    const PictureKind kind = pictureKind(bytes);
    switch (kind) {
    case PictureKind::None:
        return {};
    case PictureKind::Metafile:
        return {0, 0};
    case PictureKind::Gif:
        return gifCanvas(bytes);
    default:
        return Reader(bytes, kind).reader.size();
    }
}

bool looksLikePicture(const QByteArray& bytes)
{
    return pictureKind(bytes) != PictureKind::None;
}

QImage renderPicture(const QByteArray& bytes, const QSize& size, const MetafileBudget& budget)
{
    if (size.isEmpty()) return {};
    const PictureKind kind = pictureKind(bytes);
    if (kind == PictureKind::None) return {};
    if (kind == PictureKind::Metafile) return renderMetafile(bytes, size, budget);
    return renderRaster(bytes, kind, size);
}

PhotoFile readPhotoFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    if (file.size() > kMaxPhotoFileBytes) return tooLarge(file.size());
    // One byte more than allowed tells a file that grew meanwhile, or a
    // device that reports no size.
    QByteArray bytes = file.read(kMaxPhotoFileBytes + 1);
    if (bytes.size() > kMaxPhotoFileBytes) return tooLarge(bytes.size());
    const PictureKind kind = pictureKind(bytes);
    if (kind == PictureKind::None) return {};
    const QSize declared = declaredSize(bytes);
    if (kind != PictureKind::Metafile && declared.isEmpty()) return {};
    if (pixelsOf(declared) > kMaxPicturePixels) {
        return {{},
                QStringLiteral("图片像素太多（%1×%2），照片不能超过 %3 万像素，未选用。")
                    .arg(declared.width())
                    .arg(declared.height())
                    .arg(kMaxPicturePixels / 10'000)};
    }
    return {bytes, {}};
}

}  // namespace tolvane
