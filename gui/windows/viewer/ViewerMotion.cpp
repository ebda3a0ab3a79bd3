/*
 * Holds the timer, step size and Euler rotation shared by the automatic view motions. Each timer
 * timeout calls the subclass's step, which advances the rotation. The owner keeps this copy
 * current through setRotation and starts or stops the ticking with setActive.
 */
#include "gui/windows/viewer/ViewerMotion.h"

#include <QTimer>

#include <algorithm>

namespace voxira {

ViewerMotion::ViewerMotion() : timer(new QTimer(this)), rotation(3)
{
    registerViewerMetaTypes();
    rotation.fill(0.0f);
    connect(timer, &QTimer::timeout, this, &ViewerMotion::step);
}

ViewerMotion::~ViewerMotion()
{
    delete timer;
}

void ViewerMotion::setActive(bool active)
{
    if (!active)
        timer->stop();
    else if (!timer->isActive())
        timer->start(std::max(0, interval));
}

bool ViewerMotion::isActive() const
{
    return timer->isActive();
}

void ViewerMotion::setInterval(int milliseconds)
{
    if (milliseconds == interval) return;
    interval = milliseconds;
    if (timer->isActive()) timer->setInterval(std::max(0, interval));
}

void ViewerMotion::setRotation(const Vector<float>& angles)
{
    // Vectors of any other size are dropped, so step can always index three angles.
    if (angles.getSize() == 3) rotation = angles;
}

void ViewerMotion::setRotation(const Pose& pose)
{
    setRotation(pose.getRotation());
}

} // namespace voxira
