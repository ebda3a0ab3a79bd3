/*
 * Owns the two motions, the animation and the video recorder, builds the view's actions as its own
 * children, and wires one canvas to one pose panel. setCanvas and setPosePanel must come before
 * initialize, which gives both the same starting values and then connects panel, canvas, motions
 * and animation, so that a rotation from any of them reaches the others. setPose and the
 * standard-pose slots keep the canvas's lights and update the canvas, then the panel. The toggles
 * keep at most one motion running, and the event filter turns the canvas's R key into the
 * random-motion toggle.
 */
#include "gui/windows/viewer/ViewerMediator.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

#include "gui/shell/VxPrompter.h"
#include "gui/windows/viewer/ShapeViewerPainterGL.h"
#include "gui/windows/viewer/VideoEncoder.h"
#include "gui/windows/viewer/ViewerAnimation.h"
#include "gui/windows/viewer/ViewerCanvasGL.h"
#include "gui/windows/viewer/ViewerPosePanel.h"
#include "gui/windows/viewer/ViewerRandomMotion.h"
#include "gui/windows/viewer/ViewerSpinningMotion.h"
#include "gui/windows/viewer/VxRenderingVideo.h"

namespace voxira {

namespace {

const char* const encoderMissingText =
    "Please install ffmpeg software  https://ffmpeg.org/download.html";

} // namespace

// Each action is a child of the mediator, which is what lets getAction find it by text. The
// animation loops and starts with a 1000 ms interval.
ViewerMediator::ViewerMediator(QObject* parent)
    : QObject(parent), randomMotion(std::make_unique<ViewerRandomMotion>()),
      spinningMotion(std::make_unique<ViewerSpinningMotion>()),
      video(std::make_unique<VxRenderingVideo>()), animation(std::make_unique<ViewerAnimation>())
{
    registerViewerMetaTypes();
    animation->setLoop(true);
    animation->setInterval(1000);

    // Creates a QAction owned by this object whose trigger calls the given slot.
    const auto action = [this](const char* text, void (ViewerMediator::*slot)()) {
        auto* a = new QAction(QString::fromLatin1(text), this);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    using M = ViewerMediator;
    snapshotAction = action("Snapshot", &M::snapshot);
    recordAction = action("Record", &M::videoStart);
    randomMotionAction = action("Toggle random motion", &M::toggleRandomMotion);
    spinningMotionAction = action("Toggle spinning motion", &M::toggleSpinningMotion);
    motionAngleAction = action("Set motion angle...", &M::runRandomMotionAngleDialog);
    motionTimeoutAction = action("Set motion timeout...", &M::runRandomMotionTimeoutDialog);
    animationAction = action("Toggle animation", &M::toggleAnimation);
    standardPose1Action = action("Standard pose 1", &M::setStandardPose1);
    standardPose2Action = action("Standard pose 2", &M::setStandardPose2);
    standardPose3Action = action("Standard pose 3", &M::setStandardPose3);
    revStandardPose1Action = action("Reverse standard pose 1", &M::setRevStandardPose1);
    revStandardPose2Action = action("Reverse standard pose 2", &M::setRevStandardPose2);
    revStandardPose3Action = action("Reverse standard pose 3", &M::setRevStandardPose3);
}

// The canvas drops the filter by itself when the mediator goes.
ViewerMediator::~ViewerMediator() = default;

// The old canvas is unhooked first, so it stops sending its keys here; a null canvas just removes
// the filter.
void ViewerMediator::setCanvas(ViewerCanvasGL* c)
{
    if (canvas) canvas->removeEventFilter(this);
    canvas = c;
    if (canvas) canvas->installEventFilter(this);
}

// Searches direct children only and returns the first exact text match, or null; "Record", for
// instance, gives the action that starts the video.
QAction* ViewerMediator::getAction(const QString& text) const
{
    for (QAction* a : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        if (a->text() == text) return a;
    return nullptr;
}

void ViewerMediator::addVideoActions(QWidget* widget)
{
    widget->addAction(snapshotAction);
    widget->addAction(recordAction);
}

void ViewerMediator::populateMenu(QMenu* menu)
{
    menu->addAction(standardPose1Action);
    menu->addAction(standardPose2Action);
    menu->addAction(standardPose3Action);
    menu->addAction(revStandardPose1Action);
    menu->addAction(revStandardPose2Action);
    menu->addAction(revStandardPose3Action);
    menu->addSeparator();
    menu->addAction(animationAction);
    menu->addAction(randomMotionAction);
    menu->addAction(spinningMotionAction);
    menu->addAction(motionAngleAction);
    menu->addAction(motionTimeoutAction);
}

// Both motions get the same angle, so the getter reads the random one alone.
void ViewerMediator::setMotionAngle(int degrees)
{
    randomMotion->setAngle(degrees);
    spinningMotion->setAngle(degrees);
}

int ViewerMediator::getMotionAngle() const
{
    return randomMotion->getAngle();
}

// Both motions share the interval, so the getter reads the random one alone.
void ViewerMediator::setMotionTimeout(int milliseconds)
{
    randomMotion->setInterval(milliseconds);
    spinningMotion->setInterval(milliseconds);
}

int ViewerMediator::getMotionTimeout() const
{
    return randomMotion->getInterval();
}

// Dereferences canvas and panel, so both must be set. The starting values go in before any
// connection exists, so they don't pass back and forth between canvas and panel.
void ViewerMediator::initialize()
{
    Vector<float> noRotation(3);
    noRotation.fill(0.0f);
    Vector<int> noShift(2);
    noShift.fill(0);
    // The canvas and the panel start from the same pose and lights.
    const auto start = [&](auto* target) {
        target->setRotation(noRotation);
        target->setTranslation(noShift);
        target->setZoom(100);
        target->setBoundingBoxScaling(110);
        target->setAmbientLight(80);
        target->setDiffuseLight(128);
        target->setSpecularLight(128);
    };
    start(canvas);
    start(posePanel);

    using Panel = ViewerPosePanel;
    using Canvas = ViewerCanvasGL;
    using Motion = ViewerMotion;
    ViewerPosePanel* panel = posePanel;
    ViewerMotion* random = randomMotion.get();
    ViewerMotion* spinning = spinningMotion.get();
    // The motion's setRotation is overloaded, so qOverload picks the angle-vector and the pose
    // versions.
    const auto rotationSlot = qOverload<const Vector<float>&>(&Motion::setRotation);
    const auto poseSlot = qOverload<const Pose&>(&Motion::setRotation);

    // Panel edits drive the canvas, and the canvas's changes, including poses from the mouse, go
    // back to the panel.
    connect(panel, &Panel::rotationChanged, canvas, &Canvas::setRotation);
    connect(panel, &Panel::translationChanged, canvas, &Canvas::setTranslation);
    connect(panel, &Panel::zoomChanged, canvas, &Canvas::setZoom);
    connect(panel, &Panel::boundingBoxScalingChanged, canvas, &Canvas::setBoundingBoxScaling);
    connect(panel, &Panel::ambientLightChanged, canvas, &Canvas::setAmbientLight);
    connect(panel, &Panel::diffuseLightChanged, canvas, &Canvas::setDiffuseLight);
    connect(panel, &Panel::specularLightChanged, canvas, &Canvas::setSpecularLight);
    connect(panel, &Panel::backgroundChanged, canvas, &Canvas::setBackground);
    connect(panel, &Panel::projectionChanged, canvas, &Canvas::setProjection);
    connect(panel, &Panel::boundingBoxToggled, canvas, &Canvas::toggleBoundingBox);
    connect(canvas, &Canvas::rotationChanged, panel, &Panel::setRotation);
    connect(canvas, &Canvas::translationChanged, panel, &Panel::setTranslation);
    connect(canvas, &Canvas::zoomChanged, panel, &Panel::setZoom);
    connect(canvas, &Canvas::poseChanged, panel, &Panel::setPose);
    // Each motion takes the current rotation from the canvas, the panel and the other motion, so a
    // motion that starts goes on from where the view is. Its steps go to both canvas and panel.
    connect(canvas, &Canvas::rotationChanged, random, rotationSlot);
    connect(canvas, &Canvas::poseChanged, random, poseSlot);
    connect(panel, &Panel::rotationChanged, random, rotationSlot);
    connect(random, &Motion::rotationChanged, canvas, &Canvas::setRotation);
    connect(random, &Motion::rotationChanged, panel, &Panel::setRotation);
    connect(canvas, &Canvas::rotationChanged, spinning, rotationSlot);
    connect(canvas, &Canvas::poseChanged, spinning, poseSlot);
    connect(panel, &Panel::rotationChanged, spinning, rotationSlot);
    connect(spinning, &Motion::rotationChanged, canvas, &Canvas::setRotation);
    connect(spinning, &Motion::rotationChanged, panel, &Panel::setRotation);
    connect(random, &Motion::rotationChanged, spinning, rotationSlot);
    connect(spinning, &Motion::rotationChanged, random, rotationSlot);
    // Each new animation frame index repaints the canvas.
    connect(animation.get(), &ViewerAnimation::currentIndexChanged, canvas,
            qOverload<>(&QWidget::repaint));
}

// Shift+R also matches, since key() ignores modifiers. R is consumed after the toggle, and Delete
// is consumed with no action, so the canvas never gets either; every other event passes on.
bool ViewerMediator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_R) {
            toggleRandomMotion();
            return true;
        }
        if (key == Qt::Key_Delete) return true;
    }
    return QObject::eventFilter(watched, event);
}

// Copies the pose and overwrites its three lights with the canvas's current ones, so a reset or a
// standard pose changes the geometry but not the lighting. Canvas and panel must both be set.
void ViewerMediator::setPose(const Pose& pose)
{
    Pose lit = pose;
    const Pose current = canvas->getPose();
    lit.setAmbientLight(current.getAmbientLight());
    lit.setDiffuseLight(current.getDiffuseLight());
    lit.setSpecularLight(current.getSpecularLight());
    canvas->setPose(lit);
    posePanel->setPose(lit);
}

// The default-constructed Pose.
void ViewerMediator::resetPose()
{
    setPose(Pose());
}
void ViewerMediator::setStandardPose1()
{
    setPose(Pose::getStandardPose1());
}
void ViewerMediator::setStandardPose2()
{
    setPose(Pose::getStandardPose2());
}
void ViewerMediator::setStandardPose3()
{
    setPose(Pose::getStandardPose3());
}
void ViewerMediator::setRevStandardPose1()
{
    setPose(Pose::getRevStandardPose1());
}
void ViewerMediator::setRevStandardPose2()
{
    setPose(Pose::getRevStandardPose2());
}
void ViewerMediator::setRevStandardPose3()
{
    setPose(Pose::getRevStandardPose3());
}

void ViewerMediator::snapshot()
{
    canvas->snapshot();
}

// Without the encoder no dialog opens, and a critical message with a single Abort button appears
// instead.
void ViewerMediator::videoStart()
{
    if (VideoEncoder::isAvailable()) {
        video->openDialog(canvas);
        return;
    }
    VxPrompter::critical(canvas, QStringLiteral("QMessageBox::critical()"),
                         QString::fromLatin1(encoderMissingText), QMessageBox::Abort,
                         QMessageBox::NoButton);
}

// Starting the random motion first stops the spinning one, while stopping it leaves the spinning
// one alone: random off and spinning on becomes random on and spinning off.
void ViewerMediator::toggleRandomMotion()
{
    if (!randomMotion->isActive()) spinningMotion->setActive(false);
    randomMotion->setActive(!randomMotion->isActive());
}

// The mirror of toggleRandomMotion, with the two motions swapped.
void ViewerMediator::toggleSpinningMotion()
{
    if (!spinningMotion->isActive()) randomMotion->setActive(false);
    spinningMotion->setActive(!spinningMotion->isActive());
}

// Null when there is no parent or the parent isn't a widget; the dialogs then open without one.
QWidget* ViewerMediator::parentWidget() const
{
    return qobject_cast<QWidget*>(parent());
}

// The angle changes only when the dialog is accepted, within -180 to 180 degrees in one-degree
// steps.
void ViewerMediator::runRandomMotionAngleDialog()
{
    bool ok = false;
    const int angle = VxPrompter::getInt(parentWidget(), QString(),
                                         QStringLiteral("Enter motion angle (in degrees):"),
                                         getMotionAngle(), -180, 180, 1, &ok);
    if (ok) setMotionAngle(angle);
}

// An accepted value from 0 to 10000 ms goes to both motions.
void ViewerMediator::runRandomMotionTimeoutDialog()
{
    bool ok = false;
    const int timeout = VxPrompter::getInt(parentWidget(), QString(),
                                           QStringLiteral("Enter motion interval (msec):"),
                                           getMotionTimeout(), 0, 10000, 1, &ok);
    if (ok) setMotionTimeout(timeout);
}

// A running animation is toggled off without prompts; otherwise the step and the interval are
// asked for first.
void ViewerMediator::toggleAnimation()
{
    if (animation->isActive()) {
        animation->toggle();
        return;
    }
    const int step = VxPrompter::getInt(canvas, QStringLiteral("Animation step size"),
                                        QStringLiteral("Enter animation step size"),
                                        animation->getStep(), -2147483647, 2147483647, 1);
    const int interval = VxPrompter::getInt(canvas, QStringLiteral("Animation timeout"),
                                            QStringLiteral("Enter animation timeout"),
                                            animation->getInterval(), -2147483647, 2147483647, 1);
    // The frames are the canvas's animated shape painters, in canvas order; painters of other
    // types are skipped.
    QList<PainterGL<float>*> frames;
    for (PainterGL<float>* painter : canvas->getPainters()) {
        const auto* shape = dynamic_cast<const ShapeViewerPainterGL*>(painter);
        if (shape != nullptr && shape->isAnimated()) frames.append(painter);
    }
    // With no such painter, the previous painters, interval and step stay, and the animation is
    // still toggled on.
    if (!frames.isEmpty()) {
        animation->setPainters(frames);
        animation->setInterval(interval);
        animation->setStep(step);
    }
    animation->toggle();
}

} // namespace voxira
