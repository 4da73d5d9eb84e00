#pragma once

#include <QIcon>
#include <QString>

namespace tolvane {

// The menu icons, keyed by the words the main window uses ("备份", "预览",
// "查看", "权限", "统计", "已交", "整行", "区域", "类型", "打印", "列表", "小图",
// "大图", "记录", "退出", "帮助", "开户", "缴费", "派工", "设置").
QIcon menuIcon(const QString& key);
// Position of key in that list minus 1 ("备份" gives 0); -1 when unknown.
int iconIndex(const QString& key);
// Pictures of the main window's toolbar buttons, position 1 to 7.
QIcon toolbarIcon(int position);
// The program's own picture, which every window shows in its title bar and
// the task bar: set once for the whole application.
QIcon programIcon();

}  // namespace tolvane
