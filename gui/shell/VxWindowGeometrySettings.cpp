/*
 * Each instance is a QObject child of the window it watches, so it is deleted with that window.
 * The two factories differ only in which keys they fill, leaving the others empty. restore is
 * static and needs no instance; it reads the same keys the filter writes.
 */
#include "gui/shell/VxWindowGeometrySettings.h"

#include <QEvent>
#include <QPoint>
#include <QSettings>
#include <QWidget>

#include <utility>

namespace voxira {

VxWindowGeometrySettings::VxWindowGeometrySettings(QWidget* window, QString posKey, QString sizeKey,
                                                   QString geometryKey)
    : QObject(window), window_(window), posKey_(std::move(posKey)), sizeKey_(std::move(sizeKey)),
      geometryKey_(std::move(geometryKey))
{
    // Installed on the window itself, so eventFilter sees the window's own events.
    window->installEventFilter(this);
}

VxWindowGeometrySettings* VxWindowGeometrySettings::track(QWidget* window, const QString& posKey,
                                                          const QString& sizeKey)
{
    return new VxWindowGeometrySettings(window, posKey, sizeKey, QString());
}

VxWindowGeometrySettings* VxWindowGeometrySettings::trackGeometry(QWidget* window,
                                                                  const QString& geometryKey)
{
    return new VxWindowGeometrySettings(window, QString(), QString(), geometryKey);
}

void VxWindowGeometrySettings::restore(QWidget* window, const QString& posKey,
                                       const QString& sizeKey, const QSize& defaultSize)
{
    // A default-constructed QSettings uses the application's organization and name.
    const QSettings settings;
    window->move(settings.value(posKey, QPoint(0, 0)).toPoint());
    window->resize(settings.value(sizeKey, defaultSize).toSize());
}

bool VxWindowGeometrySettings::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        // Written at every move event, so a drag stores many positions and the last one wins.
        if (event->type() == QEvent::Move && !posKey_.isEmpty())
            QSettings().setValue(posKey_, window_->pos());
        if (event->type() == QEvent::Resize) {
            if (!sizeKey_.isEmpty()) QSettings().setValue(sizeKey_, window_->size());
            if (!geometryKey_.isEmpty()) QSettings().setValue(geometryKey_, window_->geometry());
        }
    }
    // Events are never consumed; the base call lets them reach the window.
    return QObject::eventFilter(watched, event);
}

} // namespace voxira
