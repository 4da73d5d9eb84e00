/*
 * Copies and restores data files with a progress window and a replace question. Each shown
 * operation first asks mayReplace, then gets its progress from makeCopyProgress. That is the
 * factory a test set through setCopyProgressFactory, or else a ModalProgress with a cancel button;
 * advance returning false stops the work as Aborted. Data files go through the engine's copy or
 * restore, and other files go byte for byte through copyBytes. Failed means an I/O or engine
 * error, and Aborted means the operator said no or cancelled.
 */
#include "FileCopy.h"

#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "storage/Silently.h"
#include "ui/Dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tolvane {

namespace {

// Reads go in 1 MiB chunks, so progress and the cancel check come once per chunk.
constexpr qint64 kChunk = 1 << 20;

CopyProgressFactory& factory()
{
    static CopyProgressFactory f;
    return f;
}

// The question every copy asks before it replaces an existing file. The
// data on a server is always there.
bool mayReplace(const QString& target, QWidget* owner)
{
    QString question = QStringLiteral("文件“%1”已存在。要替换它吗?").arg(target);
    // Data on a server is always asked about, shown by its display path. A local path is asked
    // about only when the file exists, and No is the default.
    if (isServerAddress(target))
        question = QStringLiteral("服务器上的数据“%1”已存在。要替换它吗?").arg(shownDataPath(target));
    else if (!QFileInfo::exists(target))
        return true;
    return dialogs().question(question, Dialogs::Icon::Warning, Dialogs::Buttons::YesNo,
                              Dialogs::Answer::No, {}, owner) == Dialogs::Answer::Yes;
}

// Bytes through a temporary beside target that takes its place when
// complete.
CopyResult copyBytes(const QString& source, const QString& target, ModalProgress& progress)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return CopyResult::Failed;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return CopyResult::Failed;
    const qint64 total = in.size();
    qint64 done = 0;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        // An empty read with no error just lets atEnd end the loop; only a read error fails.
        if (chunk.isEmpty() && in.error() != QFile::NoError) {
            // cancelWriting drops the temporary, so the target stays as it was.
            out.cancelWriting();
            return CopyResult::Failed;
        }
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return CopyResult::Failed;
        }
        done += chunk.size();
        if (!progress.advance(done, total)) {
            out.cancelWriting();
            return CopyResult::Aborted;
        }
    }
    // commit puts the temporary in the target's place; the old file is replaced only at this
    // point.
    return out.commit() ? CopyResult::Done : CopyResult::Failed;
}

}  // namespace

void setCopyProgressFactory(CopyProgressFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<ModalProgress> makeCopyProgress(QWidget* owner)
{
    if (factory()) return factory()(owner);
    return std::make_unique<ModalProgress>(owner, QStringLiteral("CopyProgress"),
                                           QStringLiteral("请稍候..."), QStringLiteral("取消"));
}

CopyResult copyDataFileShown(const QString& source, const QString& target, const QString& key,
                             QWidget* owner)
{
    if (!mayReplace(target, owner)) return CopyResult::Aborted;
    // The page copy writes a new file, so the old one makes way only now.
    if (QFileInfo::exists(target) && !QFile::remove(target)) return CopyResult::Failed;
    auto progress = makeCopyProgress(owner);
    try {
        const bool done = copyDataFile(source, target, key, [&](qint64 done, qint64 total) {
            return progress->advance(done, total);
        });
        // False from copyDataFile means the progress callback stopped it.
        return done ? CopyResult::Done : CopyResult::Aborted;
    } catch (const EngineError&) {
        return CopyResult::Failed;
    }
}

CopyResult copyFileShown(const QString& source, const QString& target, QWidget* owner)
{
    if (!mayReplace(target, owner)) return CopyResult::Aborted;
    auto progress = makeCopyProgress(owner);
    return copyBytes(source, target, *progress);
}

CopyResult restoreDataFileShown(const QString& source, const QString& target, const QString& key,
                                QWidget* owner)
{
    if (!mayReplace(target, owner)) return CopyResult::Aborted;
    auto progress = makeCopyProgress(owner);
    // Data on a server is only ever replaced through the server.
    const bool targetOpens =
        isServerAddress(target) ||
        silently("a target that does not open is replaced as a file, whole",
                 [&] { openDataFile(target, key)->close(); });
    if (!targetOpens) return copyBytes(source, target, *progress);
    try {
        const bool done = restoreDataFile(source, target, key, [&](qint64 done, qint64 total) {
            return progress->advance(done, total);
        });
        // As with the copy, false means the operator cancelled through the progress.
        return done ? CopyResult::Done : CopyResult::Aborted;
    } catch (const EngineError&) {
        return CopyResult::Failed;
    }
}

}  // namespace tolvane
