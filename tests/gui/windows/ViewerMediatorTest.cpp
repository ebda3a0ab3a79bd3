/*
 * Exercises the viewer mediator, which joins a canvas, a pose panel, two motions, an animation and
 * video actions. It checks which menu and toolbar actions it offers and what defaults it starts
 * with. It also checks that a rotation or a setting from any one source reaches all the others,
 * and that keys are filtered before the canvas and its window see them. The helper builds the view
 * the way a window does, and a scripted prompter stands in for the dialogs by giving canned
 * answers and recording each request it receives.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>

#include "core/geometry/Vertices.h"
#include "core/gl/VerticesPainterGL.h"
#include "gui/shell/QInputBox.h"
#include "gui/windows/viewer/ShapeViewerPainterGL.h"
#include "gui/windows/viewer/VideoEncoder.h"
#include "gui/windows/viewer/ViewerAnimation.h"
#include "gui/windows/viewer/ViewerMediator.h"
#include "gui/windows/viewer/ViewerPosePanel.h"
#include "gui/windows/viewer/ViewerRandomMotion.h"
#include "gui/windows/viewer/ViewerSpinningMotion.h"
#include "gui/windows/viewer/VxCreateVideoDialog.h"
#include "gui/windows/viewer/VxRenderingVideo.h"
#include "tests/gui/windows/ViewerTestSupport.h"
#include "tests/support/ScriptedPrompter.h"

namespace voxira {
namespace {

using testing::viewerAngles;

// A view as a window builds it: canvas and panel, handed to an initialised mediator.
struct MediatedView {
    // The view is assembled in the order setCanvas, setPosePanel, then initialize, so that
    // initialize has both parts to set up; shown, panel and mediator are built in their declared
    // order before the body runs.
    MediatedView() : shown(QSize(64, 64))
    {
        mediator.setCanvas(shown.canvas.get());
        mediator.setPosePanel(&panel);
        mediator.initialize();
    }
    ViewerCanvasGL& canvas() { return *shown.canvas; }
    // Indexes the panel's input boxes in findChildren order; the tests below read 0 and 1 as the X
    // and Y rotation, 5 as zoom, 6 as ambient light, 7 as diffuse light and 10 as bounding-box
    // scaling.
    QInputBox* panelBox(int i) { return panel.findChildren<QInputBox*>().at(i); }

    testing::ViewerShownCanvas shown;
    ViewerPosePanel panel;
    ViewerMediator mediator;
};

TEST(ViewerMediator, OffersTheActionsInMenus)
{
    ViewerMediator mediator;
    QMenu menu;
    mediator.populateMenu(&menu);
    QStringList texts;
    for (const QAction* a : menu.actions())
        texts << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(texts, QStringList({"Standard pose 1", "Standard pose 2", "Standard pose 3",
                                  "Reverse standard pose 1", "Reverse standard pose 2",
                                  "Reverse standard pose 3", "-", "Toggle animation",
                                  "Toggle random motion", "Toggle spinning motion",
                                  "Set motion angle...", "Set motion timeout..."}));
    QWidget bar;
    mediator.addVideoActions(&bar);
    ASSERT_EQ(bar.actions().size(), 2);
    EXPECT_EQ(bar.actions()[0]->text(), "Snapshot");
    EXPECT_EQ(bar.actions()[1]->text(), "Record");
    // A mediator that has not been initialised already has a looping animation with a 1000 ms
    // interval, a motion angle of 1 and a motion timeout of 50.
    EXPECT_TRUE(mediator.getAnimation()->isLoop());
    EXPECT_EQ(mediator.getAnimation()->getInterval(), 1000);
    EXPECT_EQ(mediator.getMotionAngle(), 1);
    EXPECT_EQ(mediator.getMotionTimeout(), 50);
}

TEST(ViewerMediator, InitialisesCanvasAndPanel)
{
    MediatedView v;
    const Pose pose = v.canvas().getPose();
    EXPECT_EQ(pose.getZoom(), 100);
    EXPECT_EQ(pose.getAmbientLight(), 80);
    EXPECT_EQ(pose.getDiffuseLight(), 128);
    EXPECT_EQ(pose.getSpecularLight(), 128);
    EXPECT_EQ(v.canvas().getBoundingBoxScaling(), 110);
    EXPECT_EQ(v.panelBox(6)->value(), 80);
    EXPECT_EQ(v.panelBox(10)->value(), 110);
}

TEST(ViewerMediator, EverySourceOfARotationReachesTheOthers)
{
    MediatedView v;
    ViewerMotion* random = v.mediator.getRandomMotion();
    ViewerMotion* spinning = v.mediator.getSpinningMotion();
    // The mouse.
    testing::viewerDrag(v.canvas(), QPoint(20, 20), QPoint(28, 20), Qt::LeftButton);
    EXPECT_EQ(v.canvas().getRotation(), viewerAngles(0, 2, 0));
    EXPECT_EQ(v.panelBox(1)->value(), 2);
    EXPECT_EQ(random->getRotation(), viewerAngles(0, 2, 0));
    EXPECT_EQ(spinning->getRotation(), viewerAngles(0, 2, 0));
    // The panel.
    v.panelBox(0)->findChild<QSpinBox*>()->setValue(30);
    EXPECT_EQ(v.canvas().getRotation(), viewerAngles(30, 2, 0));
    EXPECT_EQ(spinning->getRotation(), viewerAngles(30, 2, 0));
    // A motion.
    random->step();
    EXPECT_EQ(v.canvas().getRotation(), random->getRotation());
    EXPECT_EQ(spinning->getRotation(), random->getRotation());
    spinning->step();
    EXPECT_EQ(v.canvas().getRotation(), spinning->getRotation());
    EXPECT_EQ(random->getRotation(), spinning->getRotation());
    // Other panel controls reach the canvas.
    v.panelBox(5)->findChild<QSpinBox*>()->setValue(250);
    EXPECT_FLOAT_EQ(v.canvas().getZoom(), 2.5f);
    // 51 on the panel's 0–255 scale is 51 / 255 = 0.2 on the canvas.
    v.panelBox(7)->findChild<QSpinBox*>()->setValue(51);
    EXPECT_FLOAT_EQ(v.canvas().getDiffuseLight(), 0.2f);
}

TEST(ViewerMediator, RKeyTogglesTheRandomMotionAndDeleteIsSwallowed)
{
    MediatedView v;
    ViewerRandomMotion* random = v.mediator.getRandomMotion();
    ViewerSpinningMotion* spinning = v.mediator.getSpinningMotion();
    v.mediator.toggleSpinningMotion();
    EXPECT_TRUE(spinning->isActive());
    // R starts the random motion and stops the spinning one, so at most one of them runs; Shift+R
    // toggles it off again.
    QTest::keyClick(&v.canvas(), Qt::Key_R);
    EXPECT_TRUE(random->isActive());
    EXPECT_FALSE(spinning->isActive());
    QTest::keyClick(&v.canvas(), Qt::Key_R, Qt::ShiftModifier);
    EXPECT_FALSE(random->isActive());
    // Toggling spinning while random runs also stops the random motion, in this direction too.
    v.mediator.toggleRandomMotion();
    v.mediator.toggleSpinningMotion();
    EXPECT_FALSE(random->isActive());
    EXPECT_TRUE(spinning->isActive());
    v.mediator.toggleSpinningMotion();
    EXPECT_FALSE(spinning->isActive());

    // Delete is consumed by the filter before the canvas sees it.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Returning true from the filter marks Delete as handled, so the canvas never receives it;
    // other keys return false and go on.
    EXPECT_TRUE(v.mediator.eventFilter(&v.canvas(), &del));
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(v.mediator.eventFilter(&v.canvas(), &other));
}

TEST(ViewerMediator, DeleteNeverReachesTheWindow)
{
    // Keys the canvas leaves go on to its window; Delete is stopped before the canvas.
    struct MediatorKeyWindow : QWidget {
        int keys = 0;
        void keyPressEvent(QKeyEvent* e) override
        {
            ++keys;
            e->accept();
        }
    } window;
    testing::viewerClearSettings();
    auto* canvas = new ViewerCanvasGL(&window);
    ViewerPosePanel panel;
    ViewerMediator mediator;
    mediator.setCanvas(canvas);
    mediator.setPosePanel(&panel);
    mediator.initialize();
    window.resize(64, 64);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(canvas, Qt::Key_A);
    EXPECT_EQ(window.keys, 1);
    QTest::keyClick(canvas, Qt::Key_Delete);
    // Delete is stopped by the mediator's filter, and R is handled on the way, so neither adds to
    // the count.
    EXPECT_EQ(window.keys, 1);
    EXPECT_FALSE(mediator.getRandomMotion()->isActive());
    QTest::keyClick(canvas, Qt::Key_R);
    EXPECT_TRUE(mediator.getRandomMotion()->isActive());
    EXPECT_EQ(window.keys, 1);
    // The random motion is stopped again before the objects are torn down.
    mediator.toggleRandomMotion();
}

TEST(ViewerMediator, StandardPosesKeepTheLights)
{
    const struct {
        const char* action;
        Vector<float> rotation;
    } poses[] = {{"Standard pose 1", viewerAngles(0, 180, 0)},
                 {"Standard pose 2", viewerAngles(0, 90, 0)},
                 {"Standard pose 3", viewerAngles(90, 0, 0)},
                 {"Reverse standard pose 1", viewerAngles(0, 0, 0)},
                 {"Reverse standard pose 2", viewerAngles(0, -90, 0)},
                 {"Reverse standard pose 3", viewerAngles(-90, 0, 0)}};
    MediatedView v;
    for (const auto& p : poses) {
        v.canvas().setAmbientLight(20);
        v.canvas().setDiffuseLight(30);
        v.canvas().setZoom(300);
        v.canvas().setTranslation(testing::viewerShift(9, 9));
        v.mediator.getAction(p.action)->trigger();
        const Pose pose = v.canvas().getPose();
        EXPECT_EQ(pose.getRotation(), p.rotation) << p.action;
        EXPECT_EQ(pose.getZoom(), 100);
        EXPECT_EQ(pose.getShift(), testing::viewerShift(0, 0));
        EXPECT_EQ(pose.getAmbientLight(), 20);
        EXPECT_EQ(pose.getDiffuseLight(), 30);
        EXPECT_EQ(pose.getSpecularLight(), 128);
        EXPECT_EQ(v.panelBox(1)->value(), int(p.rotation[1])) << p.action;
        EXPECT_EQ(v.panelBox(5)->value(), 100);
        EXPECT_EQ(v.panelBox(6)->value(), 20);
    }
    v.canvas().setRotation(viewerAngles(1, 2, 3));
    v.mediator.resetPose();
    EXPECT_EQ(v.canvas().getRotation(), viewerAngles(0, 0, 0));
    EXPECT_EQ(v.canvas().getPose().getAmbientLight(), 20);
}

TEST(ViewerMediator, MotionDialogs)
{
    MediatedView v;
    {
        testing::ScriptedPrompter prompter;
        // Answers are used in request order: −5 goes to the angle prompt and 20 to the timeout
        // prompt.
        prompter.answerInt(-5).answerInt(20);
        v.mediator.getAction("Set motion angle...")->trigger();
        v.mediator.getAction("Set motion timeout...")->trigger();
        const VxPromptRequest& angle = prompter.requests()[0];
        EXPECT_EQ(angle.text, "Enter motion angle (in degrees):");
        EXPECT_EQ(angle.title, "");
        // The prompts offer the current values, 1 and 50, as their defaults, with ranges of ±180
        // degrees and 0–10000 ms.
        EXPECT_EQ(angle.intValue, 1);
        EXPECT_EQ(angle.intMinimum, -180);
        EXPECT_EQ(angle.intMaximum, 180);
        const VxPromptRequest& timeout = prompter.requests()[1];
        EXPECT_EQ(timeout.text, "Enter motion interval (msec):");
        EXPECT_EQ(timeout.intValue, 50);
        EXPECT_EQ(timeout.intMinimum, 0);
        EXPECT_EQ(timeout.intMaximum, 10000);
    }
    EXPECT_EQ(v.mediator.getSpinningMotion()->getAngle(), -5);
    // A single motion angle is shared: setting it once changes it for both motions.
    EXPECT_EQ(v.mediator.getRandomMotion()->getAngle(), -5);
    EXPECT_EQ(v.mediator.getSpinningMotion()->getInterval(), 20);
    {
        testing::ScriptedPrompter prompter;
        // Empty answers leave the angle at −5 and the timeout at 20, as checked below.
        prompter.answer(VxPromptAnswer()).answer(VxPromptAnswer());
        v.mediator.runRandomMotionAngleDialog();
        v.mediator.runRandomMotionTimeoutDialog();
    }
    EXPECT_EQ(v.mediator.getMotionAngle(), -5);
    EXPECT_EQ(v.mediator.getMotionTimeout(), 20);
    v.panelBox(1)->findChild<QSpinBox*>()->setValue(10);
    v.mediator.getSpinningMotion()->step();
    // The panel sets Y to 10 and the spinning motion takes it from there, so one step of −5 gives
    // 5.
    EXPECT_NEAR(v.canvas().getRotation()[1], 5.0f, 1e-3);
}

TEST(ViewerMediator, AnimatesOnlyFlaggedShapeViewerPainters)
{
    MediatedView v;
    VerticesPainterGL<float> shapes[3];
    ShapeViewerPainterGL viewers[3];
    testing::ViewerQuadPainter model(0, 1, 2, 3);
    v.canvas().addPainter(&model);
    for (int i = 0; i < 3; ++i) {
        viewers[i].setPainter(&shapes[i]);
        // Only viewers 0 and 2 are flagged, so the animation should hold just those two.
        viewers[i].setAnimated(i != 1);
        v.canvas().addPainter(&viewers[i]);
    }
    ViewerAnimation* animation = v.mediator.getAnimation();
    QSignalSpy repaints(animation, &ViewerAnimation::currentIndexChanged);
    {
        testing::ScriptedPrompter prompter;
        prompter.answerInt(1).answerInt(40);
        v.mediator.getAction("Toggle animation")->trigger();
        EXPECT_EQ(prompter.requests()[0].title, "Animation step size");
        EXPECT_EQ(prompter.requests()[0].text, "Enter animation step size");
        // The step prompt offers 2 and the timeout prompt offers the current 1000 ms. The lower
        // bound of the timeout prompt is −2147483647.
        EXPECT_EQ(prompter.requests()[0].intValue, 2);
        EXPECT_EQ(prompter.requests()[0].parent, &v.canvas());
        EXPECT_EQ(prompter.requests()[1].title, "Animation timeout");
        EXPECT_EQ(prompter.requests()[1].intValue, 1000);
        EXPECT_EQ(prompter.requests()[1].intMinimum, -2147483647);
    }
    EXPECT_TRUE(animation->isActive());
    EXPECT_EQ(animation->getPainters(), QList<PainterGL<float>*>({&viewers[0], &viewers[2]}));
    EXPECT_EQ(animation->getStep(), 1);
    EXPECT_EQ(animation->getInterval(), 40);
    EXPECT_TRUE(shapes[0].isVisible());
    // Once started, the animation shows the first flagged painter's shape and hides the other's,
    // with one currentIndexChanged signal for that frame.
    EXPECT_FALSE(shapes[2].isVisible());
    EXPECT_EQ(repaints.count(), 1);
    // A second toggle stops it without asking.
    v.mediator.toggleAnimation();
    EXPECT_FALSE(animation->isActive());

    // Without flagged painters the previous frames, step and interval stay.
    for (auto& viewer : viewers)
        viewer.setAnimated(false);
    {
        testing::ScriptedPrompter prompter;
        // With no painter flagged, the answers 5 and 7 are not applied: the step stays 1 and the
        // two earlier painters are kept.
        prompter.answerInt(5).answerInt(7);
        v.mediator.toggleAnimation();
    }
    EXPECT_TRUE(animation->isActive());
    EXPECT_EQ(animation->getStep(), 1);
    EXPECT_EQ(animation->getPainters().size(), 2);
    v.mediator.toggleAnimation();
    // The viewers are declared after v and so are destroyed before it; they are taken off the
    // canvas first.
    for (auto& viewer : viewers)
        v.canvas().removePainter(&viewer);
}

TEST(ViewerMediator, RecordNeedsTheEncoder)
{
    MediatedView v;
    // The encoder program is static, so pointing it at a path that does not exist makes Record
    // fail here. It is set back before the test ends.
    VideoEncoder::setProgram("/nonexistent/voxira-encoder");
    {
        testing::ScriptedPrompter prompter;
        prompter.answerButton(QMessageBox::Abort);
        v.mediator.getAction("Record")->trigger();
        ASSERT_EQ(prompter.requests().size(), 1u);
        const VxPromptRequest& box = prompter.last();
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.parent, &v.canvas());
        EXPECT_EQ(box.title, "QMessageBox::critical()");
        EXPECT_EQ(box.text, "Please install ffmpeg software  https://ffmpeg.org/download.html");
        EXPECT_EQ(box.buttons, QMessageBox::Abort);
        EXPECT_EQ(box.defaultButton, QMessageBox::NoButton);
    }
    // After the error box, no recording dialog is created.
    EXPECT_EQ(v.mediator.getVideo()->getDialog(), nullptr);
    VideoEncoder::setProgram("ffmpeg");
    // videoStart is called directly, so it does not go through the Record action's check for the
    // program.
    v.mediator.videoStart();
    ASSERT_NE(v.mediator.getVideo()->getDialog(), nullptr);
    EXPECT_TRUE(v.mediator.getVideo()->getDialog()->isVisible());
}

TEST(ViewerMediator, SnapshotGoesToTheCanvas)
{
    MediatedView v;
    testing::ScriptedPrompter prompter;
    // Cancelling the filename prompt stops the snapshot after that single request.
    prompter.answerCancel();
    v.mediator.getAction("Snapshot")->trigger();
    ASSERT_EQ(prompter.requests().size(), 1u);
    EXPECT_EQ(prompter.last().title, "Enter output filename");
}

} // namespace
} // namespace voxira
