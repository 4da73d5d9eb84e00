#pragma once

#include "ui/ModalProgress.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace tolvane {

// Copies of one file with a progress window, as the backup and restore
// commands make them. An existing target is replaced only after the user
// agreed, and only once the new content is complete.
enum class CopyResult {
    Done,
    Failed,   // the copy could not be made; the target is as it was
    Aborted,  // the user stopped it or declined to replace the target
};

// The progress shown while a copy runs: a window without file names, with a
// way to stop.
using CopyProgressFactory = std::function<std::unique_ptr<ModalProgress>(QWidget* owner)>;
// Tests put their own progress in; an empty factory restores the window.
void setCopyProgressFactory(CopyProgressFactory factory);
std::unique_ptr<ModalProgress> makeCopyProgress(QWidget* owner);

// Copies the data file at source (opened with key) into target, as one
// committed state even while other workstations write to it. The copy opens
// with the same key.
CopyResult copyDataFileShown(const QString& source, const QString& target, const QString& key,
                             QWidget* owner);

// Puts the data file at source (opened with key) in the place of the data
// file at target. While target opens as a data file its content is replaced
// through the engine in one write transaction, so other workstations that
// have it open go on with the new content; a target that no longer opens
// (the usual reason for a restore) is replaced as a file, whole. Data on a
// server is always replaced through the server.
CopyResult restoreDataFileShown(const QString& source, const QString& target, const QString& key,
                                QWidget* owner);

// Copies source byte for byte onto target. The bytes go to a temporary file
// beside target, which takes target's place only when complete.
CopyResult copyFileShown(const QString& source, const QString& target, QWidget* owner);

}  // namespace tolvane
