/*
 * Builds each storage error from its engine_error number and a fixed Chinese description,
 * inserting a path, name or address where the message shows one. Several factories share a number
 * and differ only in their text. fileAlreadyExists and noAccess both use kFileInUse, and the four
 * disk messages all use kDiskOrNetwork. The file also defines the logging category for ignored
 * failures.
 */
#include "EngineError.h"
#include "Silently.h"

namespace tolvane {

// Messages in this category below warning level stay off unless the logging rules enable them.
Q_LOGGING_CATEGORY(lcIgnored, "tolvane.ignored", QtWarningMsg)

using namespace engine_error;

EngineError noCurrentRecord()
{
    return {kNoCurrentRecord, QStringLiteral("无当前记录。")};
}

EngineError itemNotFound(const QString& name)
{
    return {kItemNotFound, QStringLiteral("在此集合中找不到项目“%1”。").arg(name)};
}

EngineError objectInvalid()
{
    return {kObjectInvalid, QStringLiteral("对象无效或不再被设置。")};
}

EngineError readOnly()
{
    return {kReadOnly, QStringLiteral("不能更新。数据库或对象为只读。")};
}

EngineError updateWithoutEdit()
{
    return {kUpdateWithoutEdit, QStringLiteral("没有使用添加或编辑就执行了更新或取消更新。")};
}

EngineError fileNotFound(const QString& path)
{
    return {kFileNotFound, QStringLiteral("找不到文件“%1”。").arg(path)};
}

EngineError fileAlreadyExists(const QString& path)
{
    // Shares kFileInUse with noAccess, so a caller that checks only the number cannot tell the two
    // apart.
    return {kFileInUse, QStringLiteral("文件“%1”已存在。").arg(path)};
}

EngineError unrecognizedFormat(const QString& path)
{
    return {kUnrecognizedFormat, QStringLiteral("无法识别的数据库格式“%1”。").arg(path)};
}

EngineError permissionDenied(const QString& path)
{
    return {kPermissionDenied, QStringLiteral("没有权限写入文件“%1”。").arg(path)};
}

EngineError noAccess()
{
    return {kFileInUse,
            QStringLiteral("无法打开或写入数据文件：文件为只读、已被独占打开或没有访问权限。")};
}

namespace {
// A file as the disk messages name it.
QString named(const QString& path)
{
    // An empty path gives the generic name of the data file, so the disk messages still read as a
    // sentence.
    return path.isEmpty() ? QStringLiteral("数据文件") : QStringLiteral("“%1”").arg(path);
}
}  // namespace

EngineError diskFull(const QString& path)
{
    return {kDiskOrNetwork,
            QStringLiteral("磁盘空间已满（或打开的文件太多），无法写入%1。请腾出磁盘空间后再试。")
                .arg(named(path))};
}

EngineError readFailed(const QString& path)
{
    return {kDiskOrNetwork,
            QStringLiteral("读取%1时出现磁盘或网络错误，无法读取文件。请检查磁盘和网络连接后再试。")
                .arg(named(path))};
}

EngineError writeFailed(const QString& path)
{
    return {kDiskOrNetwork,
            QStringLiteral("写入%1时出现磁盘或网络错误。请检查磁盘和网络连接后再试。")
                .arg(named(path))};
}

EngineError diskOrNetworkError(const QString& path)
{
    return {kDiskOrNetwork,
            QStringLiteral("访问%1时出现磁盘或网络错误。请检查磁盘和网络连接后再试。")
                .arg(named(path))};
}

EngineError recordDeleted()
{
    return {kRecordDeleted, QStringLiteral("记录已被删除。")};
}

EngineError changedElsewhere()
{
    return {kChangedElsewhere,
            QStringLiteral("此记录在您开始编辑之后已被另一个工作站修改，您的修改没有保存。")};
}

EngineError lockedByOtherWorkstation(bool reading)
{
    // reading chooses between 3187 and 3218; only the write message adds that nothing was saved.
    if (reading)
        return {kReadLocked,
                QStringLiteral("另一个工作站正在写入数据，现在无法读取数据，请稍后再试。")};
    return {kLocked,
            QStringLiteral("另一个工作站正在写入数据，本次没有保存任何内容，请稍后再试。")};
}

EngineError serverUnreachable(const QString& address, const QString& detail)
{
    QString text = QStringLiteral("无法连接到数据库服务器“%1”，请检查网络和服务器是否正在运行。").arg(address);
    // The detail is trimmed and appended in parentheses only when something besides whitespace
    // remains; a blank detail leaves the message unchanged.
    if (!detail.trimmed().isEmpty()) text += QStringLiteral("（%1）").arg(detail.trimmed());
    return {kServerUnreachable, text};
}

EngineError invalidPassword()
{
    return {kInvalidPassword, QStringLiteral("不是有效的密码。")};
}

}  // namespace tolvane
