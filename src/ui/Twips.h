#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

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

}  // namespace tolvane
