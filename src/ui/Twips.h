#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QBoxLayout;
class QGridLayout;
class QSpacerItem;
class QWidget;

namespace tolvane {

// Sizes given in twips: 15 twips a pixel at 96 dpi, scaled by the screen's
// logical dpi.
int twips(int value);
inline QSize twipsSize(int w, int h)
{
    return {twips(w), twips(h)};
}
inline QPoint twipsPoint(int x, int y)
{
    return {twips(x), twips(y)};
}
inline QRect twipsRect(int left, int top, int w, int h)
{
    return {twipsPoint(left, top), twipsSize(w, h)};
}

// The one pass after setupUi: geometry in the .ui files is pixels at 96 dpi,
// as twips / 15. Scales the window's size and every child's place, size and
// size limits by the screen's logical dpi; at 96 dpi nothing changes. Children
// in layouts get their places from the layout afterwards as usual.
void scaleDesignedGeometry(QWidget* window);

// Gaps a .ui sets on a layout are pixels at 96 dpi as well, but the pass above
// cannot tell them from gaps left to the style, which follow the dpi already.
// A window scales the ones its .ui sets: a box layout's margins and spacing,
// one direction of a grid's spacing, a fixed spacer.
void scaleDesignedGaps(QBoxLayout* layout);
void scaleDesignedSpacing(QGridLayout* grid, Qt::Orientation direction);
void scaleDesignedSpacer(QSpacerItem* spacer);

}  // namespace tolvane
