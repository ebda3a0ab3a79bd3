/*
 * Drives the frame window with a QTimer whose timeout calls makeOneStep. makeOneStep moves the
 * index by step in the current direction and hands it to setCurrentIndex. setCurrentIndex wraps or
 * turns back the index at the ends, writes the visibility attribute of every shape viewer painter
 * so that only those in [index, index + step) show, and emits the new index.
 */
#include "gui/windows/viewer/ViewerAnimation.h"

#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "gui/windows/viewer/ShapeViewerPainterGL.h"

namespace voxira {

ViewerAnimation::ViewerAnimation() : timer(new QTimer(this))
{
    connect(timer, &QTimer::timeout, this, &ViewerAnimation::makeOneStep);
}

ViewerAnimation::~ViewerAnimation()
{
    delete timer;
}

void ViewerAnimation::setInterval(int milliseconds)
{
    if (milliseconds == interval) return;
    interval = milliseconds;
    // An idle timer is not touched; toggle gives it the current interval when it starts.
    if (timer->isActive()) timer->setInterval(std::max(0, interval));
}

bool ViewerAnimation::isActive() const
{
    return timer->isActive();
}

void ViewerAnimation::toggle()
{
    if (timer->isActive()) {
        timer->stop();
        return;
    }
    // The first window is shown at once, before the first tick.
    setCurrentIndex(0);
    forward = true;
    timer->start(std::max(0, interval));
}

void ViewerAnimation::setCurrentIndex(int i)
{
    const int n = static_cast<int>(frames.size());
    // Example with 5 frames and step 2, not looping: forward from 4 gives 6, so the direction
    // turns back at index 3; backward from 1 gives -1, so the direction turns forward at index 0.
    // With loop, 6 becomes 0 and -1 becomes 4.
    if (i < n) {
        index = i;
        if (i < 0) {
            if (loop) {
                index = n >= 2 ? n - 1 : 0;
            } else {
                forward = true;
                index = 0;
            }
        }
    } else if (loop) {
        index = 0;
    } else {
        forward = false;
        index = n >= 2 ? n - 2 : 0;
    }

    // The window [index, index + step) in 64 bits, so that no step overflows it.
    const std::int64_t first = index;
    const std::int64_t end = first + step;
    for (int j = 0; j < n; ++j) {
        auto* frame = dynamic_cast<ShapeViewerPainterGL*>(frames[j]);
        if (frame == nullptr || frame->getPainter() == nullptr) continue;
        // The attributes come back as a value, so the changed copy must be written back to take
        // effect.
        ShapePainterAttributesGL attributes = frame->getPainter()->getAttributes();
        attributes.setVisibility(first <= j && j < end);
        frame->getPainter()->setAttributes(attributes);
    }
    emit currentIndexChanged(index);
}

void ViewerAnimation::makeOneStep()
{
    const std::int64_t next = forward ? std::int64_t(index) + step : std::int64_t(index) - step;
    // Clamped before the cast, so a large step cannot wrap around int.
    setCurrentIndex(static_cast<int>(std::clamp<std::int64_t>(next, INT_MIN, INT_MAX)));
}

} // namespace voxira
