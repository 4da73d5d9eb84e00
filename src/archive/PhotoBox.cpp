#include "PhotoBox.h"

#include <QMouseEvent>

namespace tolvane {

PhotoBox::PhotoBox(QWidget* parent) : QLabel(parent) {
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    setToolTip(QStringLiteral("点击显示全图"));
}

bool PhotoBox::setData(const QByteArray& bytes) {
    QPixmap p;
    const bool ok = bytes.isEmpty() || p.loadFromData(bytes);
    data_ = ok ? bytes : QByteArray();
    picture_ = ok ? p : QPixmap();
    changed_ = false;
    refresh();
    return ok;
}

void PhotoBox::refresh() {
    if (picture_.isNull())
        clear();
    else
        setPixmap(picture_.scaled(contentsRect().size(), Qt::IgnoreAspectRatio,
                                  Qt::SmoothTransformation));
}

void PhotoBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void PhotoBox::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    refresh();
}

}  // namespace tolvane
