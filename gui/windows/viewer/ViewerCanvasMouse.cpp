// The mouse and wheel gestures of the 3-D view, with the trackball.
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

#include "core/linalg/MathFunctions.h"
#include "core/linalg/RotationMatrices.h"
#include "core/linalg/ScalarFunctions.h"
#include "gui/windows/viewer/ViewerCanvasGL.h"

namespace voxira {

namespace {

// Zoom bounds shared by the Ctrl-drag and the wheel; the lower bound of 0.01 keeps the zoom above
// zero.
constexpr float minimumZoom = 0.01f;
constexpr float maximumZoom = 5.0f;
// The trackball keeps its angles on a grid of a quarter of a degree.
constexpr float angleGrid = 0.25f;

float clampZoom(float z)
{
    return std::clamp(z, minimumZoom, maximumZoom);
}

} // namespace

// Puts the screen-space step to the left of the current Rx Ry Rz, so a drag turns the object about
// the screen axes whatever its present orientation, then reads the product back as Euler angles.
// Each angle is snapped to the 0.25-degree grid, e.g. 10.1 becomes 10.0.
void ViewerCanvasGL::rotateBy(const Matrix<float>& screenRotation)
{
    const Matrix<float> r = screenRotation * rotationMatrixX(degToRad(rotation[0])) *
                            rotationMatrixY(degToRad(rotation[1])) *
                            rotationMatrixZ(degToRad(rotation[2]));
    float x = 0.0f, y = 0.0f, z = 0.0f;
    eulerAngles(r, x, y, z);
    rotation[0] = roundToMultiple(radToDeg(x), angleGrid);
    rotation[1] = roundToMultiple(radToDeg(y), angleGrid);
    rotation[2] = roundToMultiple(radToDeg(z), angleGrid);
}

// Four pixels per degree: a vertical drag of dy turns about the screen X axis and a horizontal
// drag of dx about Y, so dx = 8 gives 2 degrees.
void ViewerCanvasGL::rotateByTrackball(int dy, int dx)
{
    rotateBy(rotationMatrixX(degToRad(static_cast<float>(dy) / 4.0f)) *
             rotationMatrixY(degToRad(static_cast<float>(dx) / 4.0f)));
}

// One degree per pixel of horizontal drag.
void ViewerCanvasGL::rotateAboutViewAxis(int dx)
{
    rotateBy(rotationMatrixZ(degToRad(static_cast<float>(dx))));
}

void ViewerCanvasGL::mousePressEvent(QMouseEvent* event)
{
    lastMousePosition = event->position().toPoint();
}

// Repaints once after a drag, and only if a move came since the last release.
void ViewerCanvasGL::mouseReleaseEvent(QMouseEvent*)
{
    if (!moved) return;
    moved = false;
    repaint();
}

void ViewerCanvasGL::mouseDoubleClickEvent(QMouseEvent*)
{
    resetPose();
}

void ViewerCanvasGL::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    const int dx = position.x() - lastMousePosition.x();
    const int dy = position.y() - lastMousePosition.y();
    // The last position advances on every move, whatever the buttons, so the next drag's first
    // delta starts from here.
    lastMousePosition = position;
    moved = true;

    // Only the left button alone drives a gesture; any other button set just repaints.
    if (event->buttons() != Qt::LeftButton) {
        repaint();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Clamped to 1 so that an empty widget never divides by zero.
    const float w = static_cast<float>(std::max(1, width()));
    const float h = static_cast<float>(std::max(1, height()));
    // Modifiers must match exactly; Ctrl with Shift falls to the last branch and changes nothing.
    if (modifiers == Qt::NoModifier) {
        rotateByTrackball(dy, dx);
    } else if (modifiers == Qt::ControlModifier) {
        // A drag across the full width adds 3, so at w = 400 a dx of 40 adds 0.3.
        zoom = clampZoom(zoom + 3.0f * static_cast<float>(dx) / w);
        projectionDirty = true;
    } else if (modifiers == Qt::AltModifier) {
        // A drag across the full width or height shifts by one unit.
        translationX -= static_cast<float>(dx) / w;
        translationY += static_cast<float>(dy) / h;
        projectionDirty = true;
    } else if (modifiers == Qt::ShiftModifier) {
        rotateAboutViewAxis(dx);
    } else {
        repaint();
        return;
    }
    // Only the pose signal is sent, not rotationChanged, translationChanged or zoomChanged.
    emit poseChanged(getPose());
    repaint();
}

void ViewerCanvasGL::wheelEvent(QWheelEvent* event)
{
    // A wheel step of 120 lowers the zoom by 0.15, and scrolling the other way raises it.
    zoom = clampZoom(zoom - static_cast<float>(event->angleDelta().y()) / 800.0f);
    projectionDirty = true;
    emit poseChanged(getPose());
    repaint();
}

} // namespace voxira
