#pragma once

#include <QObject>
#include <QSize>
#include <QString>

class QWidget;

namespace voxira {

// Keeps a window's place in the settings, so it reopens where the user left it. Watches the
// window's move and resize events through an event filter and is owned by the window: every
// move stores pos() under the position key, every resize size() under the size key, or, for a
// window that keeps one rectangle, geometry() under that key at every resize. An empty key
// stores nothing. The keys are the windows' own; stored settings rely on them.
class VxWindowGeometrySettings : public QObject {
    Q_OBJECT

public:
    // Stores the window's position and size as they change.
    static VxWindowGeometrySettings* track(QWidget* window, const QString& posKey,
                                           const QString& sizeKey);
    // Stores the window's whole geometry under one key whenever it is resized.
    static VxWindowGeometrySettings* trackGeometry(QWidget* window, const QString& geometryKey);

    // Moves the window to the stored position (the top left corner when there is none) and
    // gives it the stored size (defaultSize when there is none).
    static void restore(QWidget* window, const QString& posKey, const QString& sizeKey,
                        const QSize& defaultSize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VxWindowGeometrySettings(QWidget* window, QString posKey, QString sizeKey, QString geometryKey);

    QWidget* window_;
    QString posKey_;
    QString sizeKey_;
    QString geometryKey_;
};

} // namespace voxira
