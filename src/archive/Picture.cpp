#include "Picture.h"

#include "WindowsMetafile.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace tolvane {

namespace {

QImage renderMetafile(const QByteArray& bytes, const QSize& size)
{
    WindowsMetafile wmf;
    if (!wmf.load(bytes)) return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    wmf.render(painter, QRectF(QPointF(0, 0), size));
    return image;
}

}  // namespace

bool looksLikePicture(const QByteArray& bytes)
{
    if (bytes.isEmpty()) return false;
    if (WindowsMetafile::isMetafile(bytes)) return true;
    QByteArray copy = bytes;  // QBuffer wants a modifiable array; this shares it
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).canRead();
}

QImage renderPicture(const QByteArray& bytes, const QSize& size)
{
    if (bytes.isEmpty() || size.isEmpty()) return {};
    if (WindowsMetafile::isMetafile(bytes)) return renderMetafile(bytes, size);
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead()) return {};
    // Readers that can scale while decoding (JPEG) never build the full
    // picture; the others are scaled once read.
    if (reader.supportsOption(QImageIOHandler::ScaledSize)) reader.setScaledSize(size);
    QImage image = reader.read();
    if (image.isNull()) return {};
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace tolvane
