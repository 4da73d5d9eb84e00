#pragma once

#include "WaitPointer.h"

#include <QtGlobal>
#include <functional>
#include <memory>

class QProgressBar;
class QProgressDialog;
class QString;
class QWidget;

namespace tolvane {

// Long work on the GUI thread that the operator waits for: a copy of the data
// file, the structure check, an update of every archive row. While one lives
// the pointer is the wait pointer. The work reports each step to advance(),
// which shows how far it has come, lets the screen repaint and says whether to
// go on. Where the steps show is chosen when it is made: a progress window of
// its own, a bar of the calling window, or the caller's own display.
class ModalProgress {
public:
    // Shows done out of total; false when the operator asked to stop.
    using Step = std::function<bool(qint64 done, qint64 total)>;

    // A window of its own over owner, named name: text above the bar and a
    // button captioned stopCaption that stops the work. It shows without the
    // usual delay, by the first step at the latest: until it shows, a click
    // could start the work a second time from the window underneath.
    ModalProgress(QWidget* owner, const QString& name, const QString& text,
                  const QString& stopCaption);
    // The calling window's bar, shown at its start at once. The operator's
    // input waits until the work is done; the bar stays as the work left it.
    explicit ModalProgress(QProgressBar* bar);
    // Steps the caller shows itself.
    explicit ModalProgress(Step step);
    ~ModalProgress();
    ModalProgress(const ModalProgress&) = delete;
    ModalProgress& operator=(const ModalProgress&) = delete;

    // done out of total (nothing to do counts as done); false when the
    // operator asked to stop.
    bool advance(qint64 done, qint64 total);

private:
    WaitPointer busy_;
    std::unique_ptr<QProgressDialog> window_;
    Step step_;
};

}  // namespace tolvane
