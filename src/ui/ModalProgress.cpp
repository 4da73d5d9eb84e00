#include "ModalProgress.h"

#include "Dialogs.h"

#include <QApplication>
#include <QProgressBar>
#include <QProgressDialog>

namespace tolvane {

namespace {

// The window's scale: fine enough that a long copy moves on smoothly.
constexpr int kWindowSteps = 1000;

// The place of done out of total on a scale from minimum to maximum.
int scaled(qint64 done, qint64 total, int minimum, int maximum)
{
    if (total <= 0) return maximum;
    return minimum + static_cast<int>(done * (maximum - minimum) / total);
}

}  // namespace

ModalProgress::ModalProgress(QWidget* owner, const QString& name, const QString& text,
                             const QString& stopCaption)
    : window_(std::make_unique<QProgressDialog>(text, stopCaption, 0, kWindowSteps, owner))
{
    QProgressDialog* window = window_.get();
    window->setObjectName(name);
    window->setWindowTitle(QString::fromUtf8(kProductTitle));
    window->setWindowModality(Qt::WindowModal);
    window->setMinimumDuration(0);
    window->setAutoClose(false);
    window->setAutoReset(false);
    window->setValue(0);
    step_ = [window](qint64 done, qint64 total) {
        const int value = scaled(done, total, window->minimum(), window->maximum());
        if (value != window->value()) window->setValue(value);
        // The stop button is the operator's input this window waits for.
        QApplication::processEvents();
        return !window->wasCanceled();
    };
}

ModalProgress::ModalProgress(QProgressBar* bar)
{
    auto show = [bar](qint64 done, qint64 total) {
        bar->setValue(scaled(done, total, bar->minimum(), bar->maximum()));
        bar->show();
        bar->repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
    show(0, 1);
    step_ = std::move(show);
}

ModalProgress::ModalProgress(Step step) : step_(std::move(step)) {}

ModalProgress::~ModalProgress() = default;

bool ModalProgress::advance(qint64 done, qint64 total)
{
    return step_ ? step_(done, total) : true;
}

}  // namespace tolvane
