#pragma once

#include <QObject>

#include "core/foundation/Vector.h"
#include "core/stack/Pose.h"
#include "gui/windows/viewer/ViewerMetaTypes.h"

class QTimer;

namespace voxira {

// Turns a 3-D view by itself, one step per timer tick, from a copy of the view's rotation
// (Euler angles in degrees) that its owner keeps up to date. Knows nothing of the canvas.
class ViewerMotion : public QObject {
    Q_OBJECT

public:
    ViewerMotion();
    ~ViewerMotion() override;

    // Starts the timer unless it runs already; false stops it.
    void setActive(bool active);
    bool isActive() const;
    void setAngle(int degrees) { angle = degrees; }
    int getAngle() const { return angle; }
    // A new value retimes a running timer at once; a negative one counts as 0 ms.
    void setInterval(int milliseconds);
    int getInterval() const { return interval; }
    const Vector<float>& getRotation() const { return rotation; }
    QTimer* getTimer() const { return timer; }

signals:
    void rotationChanged(const Vector<float>& rotation);

public slots:
    // A vector of another size than 3 is ignored.
    void setRotation(const Vector<float>& angles);
    void setRotation(const Pose& pose);
    virtual void step() = 0;

protected:
    QTimer* timer;
    int angle = 1;
    int interval = 50;
    Vector<float> rotation;
};

} // namespace voxira
