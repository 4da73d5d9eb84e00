/*
 * Turns engine errors into messages for the operator. currentEngineError converts whatever
 * exception is being handled into an EngineError, reportText picks the text for its number, and
 * reportError shows that text as a warning, showing nothing for number 364.
 */
#include "ReportError.h"

#include "Dialogs.h"

#include <new>

namespace tolvane {

QString reportText(int number, const QString& description)
{
    switch (number) {
    case 364:
        // An empty text; reportError returns before showing anything for this number.
        return {};
    case 3017:
        return QStringLiteral("记录内容太多!");
    case 3021:
        return QStringLiteral("没有当前记录!");
    case 3022:
        return QStringLiteral("重复的记录,请检查原因!");
    case 3126:
        return QStringLiteral(
            "数据库版本不同，请升级为最新的数据库。如有问题，请与技术支持商联系！");
    case 3420:
        return description + QStringLiteral("\r\r尝试退出系统后再重新启动收费系统继续操作！");
    case 3421:
        return QStringLiteral("由于数据类型不同或转换错误，导致更新数据失败!");
    default:
        // Numbers without their own text show the engine's description followed by the contact
        // note.
        return description + QString::fromUtf8(kContactDeveloper);
    }
}

void reportError(const EngineError& error)
{
    if (error.number() == 364) return;
    try {
        dialogs().message(reportText(error.number(), error.description()), Dialogs::Icon::Warning);
    } catch (const std::exception& e) {
        dialogs().message(QString::fromLocal8Bit(e.what()) + QString::fromUtf8(kContactDeveloper),
                          Dialogs::Icon::Critical);
    }
}

EngineError currentEngineError()
{
    try {
        // Rethrows the exception being handled, so this must be called inside a catch block; with
        // no exception active, std::terminate is called.
        throw;
    } catch (const EngineError& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return {7, QStringLiteral("内存不足。")};
    } catch (const std::exception& e) {
        return {engine_error::kGeneral, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return {engine_error::kGeneral, QStringLiteral("未知错误。")};
    }
}

void showEngineError(const EngineError& error, QWidget* owner, Dialogs::Icon icon)
{
    dialogs().message(error.description(), icon, {}, owner);
}

void reportError()
{
    reportError(currentEngineError());
}

}  // namespace tolvane
