#include "FakeMainFrame.h"

#include "session/Session.h"

#include <QMdiSubWindow>

namespace tolvane::test {

FakeMainFrame::FakeMainFrame()
{
    auto* layout = new QVBoxLayout(this);
    mdi_ = new QMdiArea(this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->hide();
    layout->addWidget(mdi_, 1);
    layout->addWidget(bar_);
    connect(bar_, &QProgressBar::valueChanged, this, [this](int v) {
        progressPeak = std::max(progressPeak, v);
        progressShown = progressShown || !bar_->isHidden();
    });
    resize(1000, 700);
    session().mainFrame = this;
}

FakeMainFrame::~FakeMainFrame()
{
    // The child windows' record sets go before the session's data file.
    mdi_->closeAllSubWindows();
    // Subwindows still present are deleted at once rather than later, so their record sets are
    // gone before the data file closes.
    for (QMdiSubWindow* sub : mdi_->subWindowList()) delete sub;
    if (session().mainFrame == this) session().mainFrame = nullptr;
}

QMdiSubWindow* FakeMainFrame::showChild(QWidget* window)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    // A window already inside a subwindow of this workspace is reused, so showing it again does
    // not wrap it twice.
    if (!sub || sub->mdiArea() != mdi_) {
        sub = mdi_->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    sub->show();
    window->show();
    mdi_->setActiveSubWindow(sub);
    return sub;
}

QPrinter& FakeMainFrame::printer()
{
    if (!printer_) printer_ = std::make_unique<QPrinter>();
    return *printer_;
}

}  // namespace tolvane::test
