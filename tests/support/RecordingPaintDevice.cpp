/*
 * Records painting instead of rasterising it: the private engine receives every draw call, maps
 * its coordinates through the painter's current transform and appends texts, lines and bounding
 * boxes to public lists that the device's getters copy out. The device reports its size and
 * resolution through metric, which the painter and QFontMetricsF read, so text measurements follow
 * the given dpi.
 */
#include "RecordingPaintDevice.h"

#include <QFontMetricsF>
#include <QPaintEngineState>
#include <QPainterPath>
#include <QTextItem>
#include <cmath>

namespace tolvane::test {

class RecordingPaintDevice::Engine : public QPaintEngine {
public:
    explicit Engine(RecordingPaintDevice* device) : QPaintEngine(AllFeatures), device_(device) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    // Draw calls arrive in painter coordinates, so the last transform and pen are kept here to map
    // each shape onto the device and give lines their width.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyPen) pen_ = state.pen();
        if (state.state() & DirtyTransform) transform_ = state.transform();
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override
    {
        shapes.append(transform_.mapRect(r));
    }
    void drawImage(const QRectF& r, const QImage&, const QRectF&,
                   Qt::ImageConversionFlags) override
    {
        shapes.append(transform_.mapRect(r));
    }
    void drawPath(const QPainterPath& path) override
    {
        shapes.append(transform_.map(path).controlPointRect());
    }
    // One drawText split over fonts arrives as several items; a piece joins the previous text when
    // it is on the same baseline, starts within 0.75 device units of where that text ends and has
    // the same boldness, e.g. a comma at x 40.5 after Chinese text ending at 40.2.
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QPointF at = transform_.map(p);
        const QFontMetricsF metrics(item.font(), device_);
        // Pieces of one call follow each other on the same baseline.
        if (!texts.isEmpty()) {
            Text& last = texts.last();
            const qreal end =
                last.baseline.x() + QFontMetricsF(last.font, device_).horizontalAdvance(last.text);
            if (qFuzzyCompare(last.baseline.y(), at.y()) && std::abs(end - at.x()) < 0.75 &&
                last.font.bold() == item.font().bold()) {
                last.text += item.text();
                return;
            }
        }
        texts.append({at, item.text(), item.font(), at.y() - metrics.ascent()});
    }
    void drawLines(const QLineF* l, int count) override
    {
        for (int i = 0; i < count; ++i) lines.append({transform_.map(l[i]), pen_.widthF()});
    }
    // Each rectangle goes through drawLines as its four sides, so it is recorded with the current
    // pen width.
    void drawRects(const QRectF* r, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF box = transform_.mapRect(r[i]);
            const QLineF sides[] = {{box.topLeft(), box.topRight()},
                                    {box.topRight(), box.bottomRight()},
                                    {box.bottomLeft(), box.bottomRight()},
                                    {box.topLeft(), box.bottomLeft()}};
            drawLines(sides, 4);
        }
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        // Polygons, like paths, keep only their bounding box on the device.
        shapes.append(transform_.map(QPolygonF(QList<QPointF>(points, points + count))).boundingRect());
    }

    QList<Text> texts;
    QList<Line> lines;
    QList<QRectF> shapes;

private:
    RecordingPaintDevice* device_;
    QPen pen_;
    QTransform transform_;
};

RecordingPaintDevice::RecordingPaintDevice(QSize size, int dpi)
    : size_(size), dpi_(dpi), engine_(std::make_unique<Engine>(this))
{
}

RecordingPaintDevice::~RecordingPaintDevice() = default;

QPaintEngine* RecordingPaintDevice::paintEngine() const
{
    return engine_.get();
}

// Each getter returns the engine's list by value, so later painting doesn't change a list already
// taken.
QList<RecordingPaintDevice::Text> RecordingPaintDevice::texts() const
{
    return engine_->texts;
}

QList<RecordingPaintDevice::Line> RecordingPaintDevice::lines() const
{
    return engine_->lines;
}

QList<QRectF> RecordingPaintDevice::shapes() const
{
    return engine_->shapes;
}

QStringList RecordingPaintDevice::textStrings() const
{
    QStringList all;
    for (const Text& t : engine_->texts) all << t.text;
    return all;
}

// Millimetres follow from pixels and dpi: 700 px at 96 dpi gives 700 × 25.4 / 96 ≈ 185.2, rounded
// to 185.
int RecordingPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return size_.width();
    case PdmHeight:
        return size_.height();
    case PdmWidthMM:
        return qRound(size_.width() * 25.4 / dpi_);
    case PdmHeightMM:
        return qRound(size_.height() * 25.4 / dpi_);
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return dpi_;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    default:
        return 0;
    }
}

}  // namespace tolvane::test
