/*
 * Two notices that read the session's settings store under one application name. noticeBuiltInKey
 * shows its warning once and then records that in the App group; warnOfUnreadableSettings shows
 * one warning for each file the store could not read.
 */
#include "KeyNotices.h"

#include "session/DataFileOpening.h"
#include "session/Session.h"
#include "storage/Schema.h"
#include "ui/Dialogs.h"

namespace tolvane {

namespace {

const QString kApp = QString::fromUtf8(setting::kApp);
const QString kNoticeShown = QStringLiteral("BuiltInKeyNoticeShown");

const QString kBuiltInKeyNotice = QStringLiteral(
    "这个数据文件仍使用程序内置的密钥。任何人只要有本程序，拿到这个文件（例如从共享文件夹复制一份）"
    "就能读出其中全部档案的姓名、身份证号码、住址和照片，也能改动操作员的密码。\n\n"
    "请为本单位设定自己的密钥：\n"
    "1. 让所有工作站退出本程序；\n"
    "2. 在一台工作站上运行  tolvane-data rekey 数据文件  更换数据文件的密钥；\n"
    "3. 在每台工作站的公共设置文件 /etc/xdg/Tolvane/tolvane.ini 的 [App] 段写入 DataKey=新密钥"
    "（这个文件只应让 tolvane 组的用户读取）；\n"
    "4. 以前的备份文件仍使用内置密钥，请同样更换密钥或者删除。\n\n"
    "详见帮助中的“安装、公共设置与数据密钥”。");

}  // namespace

void noticeBuiltInKey(QWidget* owner)
{
    Session& s = session();
    SettingsStore& settings = s.settings();
    // Other operators return before the flag is touched, so the notice stays pending until the
    // administrator logs in.
    if (s.operatorName != QString::fromUtf8(schema::kAdministrator)) return;
    if (!setting::isBuiltInKey(setting::dataKey(settings))) return;
    // Any stored value but "1", or none at all, shows the notice again; the flag is written only
    // after the message call returns.
    if (settings.read(kApp, QStringLiteral("App"), kNoticeShown) == u"1") return;
    dialogs().message(kBuiltInKeyNotice, Dialogs::Icon::Warning, {}, owner);
    settings.write(kApp, QStringLiteral("App"), kNoticeShown, QStringLiteral("1"));
}

void warnOfUnreadableSettings(QWidget* owner)
{
    const QStringList files = session().settings().unreadableFiles(kApp);
    // The splash window stays on top, so it is closed only when there is a warning to show in
    // front of it.
    if (!files.isEmpty()) closeSplash();
    for (const QString& file : files)
        dialogs().message(QStringLiteral("不能读取本机的公共设置文件“%1”，其中设定的数据文件位置和密钥"
                                         "都没有用上。请系统管理员把您的账户加入 tolvane 组。")
                              .arg(file),
                          Dialogs::Icon::Warning, {}, owner);
}

}  // namespace tolvane
