/*
 * Checks the icon lookup. Each of the twenty menu keys maps to its place in the key list, and
 * every menu icon renders as a 16 pixel picture with more than 30 visible pixels. The same holds
 * for toolbar positions 1 to 7. Unknown keys, an empty key and positions 0 and 8 give -1 or a null
 * icon.
 */
#include "ui/Icons.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPixmap>

using namespace tolvane;

namespace {
// An icon counts as drawn when its 16 px picture has visible pixels.
int visiblePixels(const QIcon& icon)
{
    const QImage image = icon.pixmap(16, 16).toImage();
    // A picture of any other size, such as the empty one a null icon gives, counts as nothing
    // drawn.
    if (image.size() != QSize(16, 16)) return 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}
}  // namespace

TEST(Icons, EveryMenuKeyAndToolbarPositionRendersAt16Pixels)
{
    const QStringList keys = QStringLiteral(
                                 "备份 预览 查看 权限 统计 已交 整行 区域 类型 打印 列表 小图 大图 "
                                 "记录 退出 帮助 开户 缴费 派工 设置")
                                 .split(u' ');
    for (int i = 0; i < keys.size(); ++i) {
        // The order of the list is checked: 备份 must be index 0 and 设置 index 19.
        EXPECT_EQ(iconIndex(keys[i]), i) << keys[i].toStdString();
        const QIcon icon = menuIcon(keys[i]);
        ASSERT_FALSE(icon.isNull()) << keys[i].toStdString();
        EXPECT_GT(visiblePixels(icon), 30) << keys[i].toStdString();
    }
    for (int position = 1; position <= 7; ++position) {
        const QIcon icon = toolbarIcon(position);
        ASSERT_FALSE(icon.isNull()) << position;
        EXPECT_GT(visiblePixels(icon), 30) << position;
    }
}

TEST(Icons, UnknownKeysAndPositionsGiveNothing)
{
    EXPECT_EQ(iconIndex(QStringLiteral("备份")), 0);
    EXPECT_EQ(iconIndex(QStringLiteral("设置")), 19);
    EXPECT_EQ(iconIndex(QStringLiteral("不存在")), -1);
    EXPECT_EQ(iconIndex(QString()), -1);
    EXPECT_TRUE(menuIcon(QStringLiteral("不存在")).isNull());
    EXPECT_TRUE(toolbarIcon(0).isNull());
    EXPECT_TRUE(toolbarIcon(8).isNull());
}
