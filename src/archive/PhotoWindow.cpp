/*
 * Keeps a single modeless window showing one photo at full size. showPicture looks for a visible
 * PhotoWindow and otherwise creates one owned by the main frame's widget, marked to delete on
 * close. It then loads the bytes into the window's PhotoBox and brings the window forward.
 */
#include "PhotoWindow.h"

#include "PhotoBox.h"
#include "session/MainFrame.h"
#include "session/Session.h"
#include "ui/Twips.h"
#include "ui_PhotoWindow.h"

#include <QApplication>

namespace tolvane {

PhotoWindow::PhotoWindow(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ui_(std::make_unique<Ui::PhotoWindow>())
{
    ui_->setupUi(this);
    scaleDesignedGeometry(this);
    // Because showPicture sets delete-on-close, a click closes and also deletes the window.
    connect(ui_->Image1, &PhotoBox::clicked, this, &QWidget::close);
}

PhotoWindow::~PhotoWindow() = default;

PhotoWindow* PhotoWindow::showPicture(const QByteArray& picture)
{
    PhotoWindow* window = nullptr;
    // If several windows are visible, the last one listed is reused.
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
    ui_->Image1->setData(picture);
}

}  // namespace tolvane
