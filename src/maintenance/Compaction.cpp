#include "Compaction.h"

#include "FileCopy.h"
#include "MaintenancePaths.h"
#include "session/DataFileOpening.h"
#include "session/OperationLog.h"
#include "session/Session.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "ui/Dialogs.h"
#include "ui/ReportError.h"
#include "ui/WaitPointer.h"

#include <QFile>

namespace tolvane {

void runCompaction(QWidget* owner)
{
    Session& s = session();
    QString target;
    try {
        if (dialogs().question(
                QStringLiteral("经压缩优化的数据可以使数据得以修复并使文件减小。是否继续?"),
                Dialogs::Icon::Question, Dialogs::Buttons::YesNo, Dialogs::Answer::Yes, {},
                owner) != Dialogs::Answer::Yes)
            return;
        if (s.openWindowCount != 0) {
            dialogs().message(QStringLiteral("必须关闭所有窗口"), Dialogs::Icon::Warning, {},
                              owner);
            return;
        }
        Dialogs::FileRequest request;
        request.caption = QStringLiteral("另存为");
        request.filters = {QStringLiteral("Tolvane数据文件 (dangan.dat)")};
        request.acceptTypedNames = true;
        const auto chosen = dialogs().saveFile(request, owner);
        if (!chosen || chosen->isEmpty()) return;
        target = *chosen;
        if (!target.endsWith(QStringLiteral(".dat"))) target += QStringLiteral(".dat");
    } catch (...) {
        return;
    }

    // The data file itself cannot be the target, under whatever name.
    if (target == s.dataPath || isSameFile(target, s.dataPath)) {
        dialogs().message(QStringLiteral("不能替换现有数据!由于数据已在使用中，"
                                         "您可以退出系统后再替换现有数据!压缩数据失败!"),
                          Dialogs::Icon::Critical, {}, owner);
        return;
    }
    s.closeDatabase();

    bool compacted = false;
    try {
        const WaitPointer busy;
        auto progress = makeCopyProgress(owner);
        // The copy takes the place of an existing file of that name only
        // once it is complete.
        compactDataFile(s.dataPath, target, setting::dataKey(s.settings()),
                        [&](qint64 done, qint64 total) { return progress->advance(done, total); });
        compacted = true;
    } catch (...) {
        reportError();
    }

    if (compacted) {
        try {
            const auto answer = dialogs().question(
                QStringLiteral("修复压缩后的数据已保存于 '") + target +
                    QStringLiteral("',该数据大小已减小并已得到优化，要替换现在数据吗?"),
                Dialogs::Icon::Information, Dialogs::Buttons::YesNo, Dialogs::Answer::Yes, {},
                owner);
            if (answer == Dialogs::Answer::Yes) {
                bool replaced = false;
                {
                    const WaitPointer busy;
                    // Byte for byte through a temporary beside the data file,
                    // so the data file is never half written.
                    const QString temporary = s.dataPath + QStringLiteral(".replacing");
                    QFile::remove(temporary);
                    if (!QFile::copy(target, temporary)) {
                        QFile::remove(temporary);
                        throw permissionDenied(s.dataPath);
                    }
                    try {
                        replaceFile(temporary, s.dataPath);
                    } catch (...) {
                        QFile::remove(temporary);
                        throw;
                    }
                    replaced = true;
                }
                if (replaced)
                    dialogs().message(QStringLiteral("成功替换现有数据"),
                                      Dialogs::Icon::Information, {}, owner);
            }
        } catch (...) {
            reportError();
        }
    }

    try {
        openSessionFile();
    } catch (...) {
        reportError();
    }
    try {
        writeLog(QStringLiteral("压缩数据"), true);
    } catch (...) {
        reportError();
    }
}

}  // namespace tolvane
