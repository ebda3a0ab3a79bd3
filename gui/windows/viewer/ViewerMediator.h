#pragma once

#include <QObject>

#include <memory>

#include "core/stack/Pose.h"
#include "gui/windows/viewer/ViewerMetaTypes.h"

class QAction;
class QMenu;
class QWidget;

namespace voxira {

class ViewerAnimation;
class ViewerCanvasGL;
class ViewerPosePanel;
class ViewerRandomMotion;
class ViewerSpinningMotion;
class VxRenderingVideo;

// Binds one 3-D canvas to one pose panel (neither owned) and owns what a view does beyond
// the mouse: the random and spinning motions (at most one runs), the painter animation, the
// video recorder, the standard poses and the snapshot, with actions for menus.
class ViewerMediator : public QObject {
    Q_OBJECT

public:
    explicit ViewerMediator(QObject* parent = nullptr);
    ~ViewerMediator() override;

    // Also filters the canvas's keys: R toggles the random motion, Delete is swallowed.
    void setCanvas(ViewerCanvasGL* canvas);
    ViewerCanvasGL* getCanvas() const { return canvas; }
    void setPosePanel(ViewerPosePanel* panel) { posePanel = panel; }
    ViewerPosePanel* getPosePanel() const { return posePanel; }

    // "Snapshot" and "Record".
    void addVideoActions(QWidget* widget);
    // The standard poses, a separator, the animation and the motions.
    void populateMenu(QMenu* menu);

    void setMotionAngle(int degrees);
    int getMotionAngle() const;
    void setMotionTimeout(int milliseconds);
    int getMotionTimeout() const;

    // Starting values of canvas and panel, and their wiring with the motions and the
    // animation. The canvas and the panel must be set.
    virtual void initialize();

    bool eventFilter(QObject* watched, QEvent* event) override;

    ViewerRandomMotion* getRandomMotion() const { return randomMotion.get(); }
    ViewerSpinningMotion* getSpinningMotion() const { return spinningMotion.get(); }
    VxRenderingVideo* getVideo() const { return video.get(); }
    ViewerAnimation* getAnimation() const { return animation.get(); }
    // The thirteen actions, by their texts.
    QAction* getAction(const QString& text) const;

public slots:
    void resetPose();
    // The pose with the canvas's current lights, to the canvas and then to the panel.
    void setPose(const Pose& pose);
    void setStandardPose1();
    void setStandardPose2();
    void setStandardPose3();
    void setRevStandardPose1();
    void setRevStandardPose2();
    void setRevStandardPose3();
    void snapshot();
    void videoStart();
    void toggleRandomMotion();
    void toggleSpinningMotion();
    void runRandomMotionAngleDialog();
    void runRandomMotionTimeoutDialog();
    void toggleAnimation();

private:
    QWidget* parentWidget() const;

    ViewerCanvasGL* canvas = nullptr;
    ViewerPosePanel* posePanel = nullptr;
    std::unique_ptr<ViewerRandomMotion> randomMotion;
    std::unique_ptr<ViewerSpinningMotion> spinningMotion;
    std::unique_ptr<VxRenderingVideo> video;
    std::unique_ptr<ViewerAnimation> animation;
    QAction* snapshotAction;
    QAction* recordAction;
    QAction* randomMotionAction;
    QAction* spinningMotionAction;
    QAction* motionAngleAction;
    QAction* motionTimeoutAction;
    QAction* animationAction;
    QAction* standardPose1Action;
    QAction* standardPose2Action;
    QAction* standardPose3Action;
    QAction* revStandardPose1Action;
    QAction* revStandardPose2Action;
    QAction* revStandardPose3Action;
};

} // namespace voxira
