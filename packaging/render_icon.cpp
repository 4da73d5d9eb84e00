// tolvane-render-icon SVG SIZE PNG: the program's icon as a SIZE x SIZE
// picture, for the icon theme folders of the package.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

int main(int argc, char** argv)
{
    // Shapes only: no fonts, so no window system is needed.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3) return 2;
    QSvgRenderer svg(args[0]);
    const int size = args[1].toInt();
    if (!svg.isValid() || size <= 0) return 1;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    return image.save(args[2], "PNG") ? 0 : 1;
}
