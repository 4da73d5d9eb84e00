#pragma once

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QString>
#include <memory>

namespace tolvane::test {

// A paint device of a given size and resolution that keeps what was drawn on
// it: texts with their baseline point and font, lines and rectangles with
// their pen width, and where paths, polygons and images went. Texts drawn in one call but split over fonts (Chinese in
// one, punctuation in another) come back joined.
class RecordingPaintDevice : public QPaintDevice {
public:
    struct Text {
        QPointF baseline;
        QString text;
        QFont font;
        qreal top = 0;  // baseline less the font's ascent on this device
    };
    struct Line {
        QLineF line;
        qreal width = 0;
    };

    explicit RecordingPaintDevice(QSize size = {700, 400}, int dpi = 96);
    ~RecordingPaintDevice() override;

    QPaintEngine* paintEngine() const override;
    QList<Text> texts() const;
    QList<Line> lines() const;  // rectangles come back as their four sides
    // The bounds, on the device, of each path, polygon and image drawn.
    QList<QRectF> shapes() const;
    QStringList textStrings() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize size_;
    int dpi_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace tolvane::test
