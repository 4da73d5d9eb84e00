/*
 * Shows stored picture bytes as a pixmap rendered at the label's contents size. setData and choose
 * render first and then call display, which keeps the bytes and shows the picture, a note, or
 * nothing. resizeEvent renders the kept bytes again at the new size. setData clears changed_ and
 * only choose sets it.
 */
#include "PhotoBox.h"

#include "Picture.h"

#include <QMouseEvent>

namespace tolvane {

PhotoBox::PhotoBox(QWidget* parent) : QLabel(parent)
{
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    setToolTip(QStringLiteral("点击显示全图"));
    setWordWrap(true);
}

QPixmap PhotoBox::render(const QByteArray& bytes) const
{
    // A box not yet given its size can only check the picture's header; it
    // draws the picture once it has a size.
    if (contentsRect().isEmpty()) return looksLikePicture(bytes) ? QPixmap(1, 1) : QPixmap();
    return QPixmap::fromImage(renderPicture(bytes, contentsRect().size()));
}

void PhotoBox::display(const QByteArray& bytes, const QPixmap& picture)
{
    data_ = bytes;
    if (!bytes.isEmpty() && picture.isNull())
        setText(QStringLiteral("图片无法显示"));
    else if (picture.isNull() || contentsRect().isEmpty())
        clear();
    else
        setPixmap(picture);
}

bool PhotoBox::setData(const QByteArray& bytes)
{
    changed_ = false;
    const QPixmap picture = bytes.isEmpty() ? QPixmap() : render(bytes);
    display(bytes, picture);
    // Empty bytes count as shown.
    return bytes.isEmpty() || !picture.isNull();
}

bool PhotoBox::choose(const QByteArray& bytes)
{
    const QPixmap picture = render(bytes);
    if (picture.isNull()) return false;
    display(bytes, picture);
    changed_ = true;
    return true;
}

void PhotoBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void PhotoBox::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (!data_.isEmpty()) display(data_, render(data_));
}

}  // namespace tolvane
