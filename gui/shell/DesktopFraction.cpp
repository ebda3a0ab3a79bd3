/*
 * Scales the primary screen's virtual desktop by a fraction, each side rounded half up.
 */
#include "gui/shell/DesktopFraction.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <cmath>

namespace voxira {

QSize desktopFraction(double fraction)
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // floor(x + 0.5) rounds halves up: a 1365-pixel width at 0.5 gives 682.5, which becomes 683.
    return QSize(static_cast<int>(std::floor(desktop.width() * fraction + 0.5)),
                 static_cast<int>(std::floor(desktop.height() * fraction + 0.5)));
}

} // namespace voxira
