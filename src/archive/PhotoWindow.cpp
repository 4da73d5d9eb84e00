#include "PhotoWindow.h"

#include "PhotoBox.h"
#include "session/MainFrame.h"
#include "session/Session.h"
#include "ui/Twips.h"

#include <QApplication>

namespace tolvane {

PhotoWindow::PhotoWindow(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("fImg"));
    setWindowTitle(QStringLiteral("照片全图"));
    setModal(false);
    setFixedSize(twipsSize(12840, 10860));
    Image1 = new PhotoBox(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFrameShape(QFrame::NoFrame);
    Image1->setGeometry(twipsRect(120, 120, 12675, 10635));
    connect(Image1, &PhotoBox::clicked, this, &QWidget::close);
}

PhotoWindow* PhotoWindow::showPicture(const QByteArray& picture)
{
    PhotoWindow* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // A closed window may still wait for its deletion: it does not count.
        if (auto* open = qobject_cast<PhotoWindow*>(w); open && open->isVisible()) window = open;
    }
    if (!window) {
        QWidget* owner = session().mainFrame ? session().mainFrame->frameWidget() : nullptr;
        window = new PhotoWindow(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->setPicture(picture);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void PhotoWindow::setPicture(const QByteArray& picture)
{
    Image1->setData(picture);
}

}  // namespace tolvane
