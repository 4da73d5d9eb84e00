#include "Icons.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QSvgRenderer>

// The pictures are compiled into this static library; nothing else refers to
// the resource's own symbols, so it has to be registered from here.
static void registerIconResources()
{
    static const bool once = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)once;
}

namespace tolvane {

namespace {

struct MenuIcon {
    const char16_t* key;
    const char* file;
};

// In the order of the main window's image list: iconIndex depends on it.
constexpr MenuIcon kMenuIcons[] = {
    {u"备份", "backup"},      {u"预览", "preview"},      {u"查看", "view"},
    {u"权限", "rights"},      {u"统计", "statistics"},   {u"已交", "handed-in"},
    {u"整行", "full-row"},    {u"区域", "area"},         {u"类型", "type"},
    {u"打印", "print"},       {u"列表", "list"},         {u"小图", "small-icons"},
    {u"大图", "large-icons"}, {u"记录", "record"},       {u"退出", "exit"},
    {u"帮助", "help"},        {u"开户", "open-account"}, {u"缴费", "payment"},
    {u"派工", "dispatch"},    {u"设置", "settings"},
};

// Toolbar positions 1 to 7: 授权, 交接班, 备份, 设置, 档案, 查询, 记录.
constexpr const char* kToolbarFiles[] = {"authorize", "shift-change", "backup", "settings",
                                         "archive",   "query",        "records"};

// Drawn once per size and handed to QIcon as pixmaps, so the pictures do not
// depend on the SVG icon engine plug-in being installed next to the program.
// The cache keeps images, not pixmaps: it outlives the application object.
QIcon renderSvg(const QString& path, std::initializer_list<int> sizes)
{
    static QHash<QString, QList<QImage>> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        registerIconResources();
        QList<QImage> images;
        QSvgRenderer renderer(path);
        if (renderer.isValid()) {
            for (int size : sizes) {
                QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                renderer.render(&painter);
                painter.end();
                images.append(image);
            }
        }
        it = cache.insert(path, images);
    }
    QIcon icon;
    for (const QImage& image : std::as_const(*it)) icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

}  // namespace

int iconIndex(const QString& key)
{
    for (int i = 0; i < static_cast<int>(std::size(kMenuIcons)); ++i)
        if (key == QStringView(kMenuIcons[i].key)) return i;
    return -1;
}

QIcon menuIcon(const QString& key)
{
    const int index = iconIndex(key);
    if (index < 0) return {};
    return renderSvg(
        QStringLiteral(":/icons/menu-%1.svg").arg(QLatin1String(kMenuIcons[index].file)),
        {16, 20, 24, 32, 48});
}

QIcon programIcon()
{
    return renderSvg(QStringLiteral(":/icons/program.svg"), {16, 24, 32, 48, 64, 128});
}

QIcon toolbarIcon(int position)
{
    if (position < 1 || position > static_cast<int>(std::size(kToolbarFiles))) return {};
    return renderSvg(
        QStringLiteral(":/icons/toolbar-%1.svg").arg(QLatin1String(kToolbarFiles[position - 1])),
        {16, 24, 32, 48, 64});
}

}  // namespace tolvane
