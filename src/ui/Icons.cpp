#include "Icons.h"

#include <QStringList>

namespace tolvane {

namespace {
const QStringList& keys()
{
    static const QStringList k = QStringLiteral(
                                     "备份 预览 查看 权限 统计 已交 整行 区域 类型 打印 列表 小图 大图 记录 "
                                     "退出 帮助 开户 缴费 派工 设置")
                                     .split(u' ');
    return k;
}
}  // namespace

int IconIndex(const QString& key) { return static_cast<int>(keys().indexOf(key)); }

QIcon menuIcon(const QString&) { return {}; }

QIcon toolbarIcon(int) { return {}; }

}  // namespace tolvane
