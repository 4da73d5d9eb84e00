#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace tolvane {

int twips(int value)
{
    qreal dpi = 96.0;
    if (const QScreen* s = QGuiApplication::primaryScreen()) dpi = s->logicalDotsPerInch();
    return static_cast<int>(std::lround(value / 15.0 * dpi / 96.0));
}

}  // namespace tolvane
