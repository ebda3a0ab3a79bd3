/*
 * Tests ViewerCanvasGL's default state, how it converts poses to and from its translation, zoom
 * and lights, how it fits the scene to the painters' joint bounding box, and how it colours that
 * box. The tests also cover saving the background to QSettings, drawing into 64 x 64 grabs made by
 * ViewerShownCanvas, skipping a painter that throws, and writing snapshots chosen through
 * ScriptedPrompter. Tests that touch the background clear the viewer settings before, after, or
 * both, so that a saved background does not carry into the next test.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QFile>
#include <QImageReader>
#include <QSignalSpy>

#include "core/gl/BackgroundGL.h"
#include "gui/root/VxRootWindow.h"
#include "tests/gui/windows/ViewerTestSupport.h"
#include "tests/support/RootWindowFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

namespace voxira {
namespace {

using testing::viewerAngles;
using testing::viewerBox;
using testing::viewerShift;

// Builds a pose from its parts. Only the first two components of the shift are used, as x and y.
Pose canvasPose(Vector<float> rotation, Vector<int> shift, int zoom, int a, int d, int s)
{
    Pose p;
    p.setRotation(rotation);
    p.setShiftX(shift[0]);
    p.setShiftY(shift[1]);
    p.setZoom(zoom);
    p.setAmbientLight(a);
    p.setDiffuseLight(d);
    p.setSpecularLight(s);
    return p;
}

// Compares every field except the name and the owner, which are checked on their own.
void expectSamePose(const Pose& a, const Pose& b)
{
    EXPECT_EQ(a.getRotation(), b.getRotation());
    EXPECT_EQ(a.getShift(), b.getShift());
    EXPECT_EQ(a.getZoom(), b.getZoom());
    EXPECT_EQ(a.getAmbientLight(), b.getAmbientLight());
    EXPECT_EQ(a.getDiffuseLight(), b.getDiffuseLight());
    EXPECT_EQ(a.getSpecularLight(), b.getSpecularLight());
}

TEST(ViewerCanvasGL, StartsWithTheDefaultState)
{
    // Clears the settings first, because a background saved by another test would change the
    // defaults. The last check shows that building the canvas writes nothing.
    testing::viewerClearSettings();
    ViewerCanvasGL canvas;
    EXPECT_TRUE(canvas.isVisible());
    EXPECT_EQ(canvas.getRotation(), viewerAngles(0, 0, 0));
    EXPECT_EQ(canvas.getCenter(), viewerAngles(0, 0, 0));
    EXPECT_EQ(canvas.getScale(), 1.0f);
    EXPECT_EQ(canvas.getZoom(), 1.0f);
    EXPECT_EQ(canvas.getBoundingBoxScaling(), 110);
    EXPECT_TRUE(canvas.getProjection().isPerspective());
    EXPECT_EQ(canvas.getProjection().getStrength(), 1.0f);
    EXPECT_TRUE(canvas.getBackground().isGradient());
    EXPECT_EQ(canvas.getBackground().getColor()[2], 255);
    EXPECT_EQ(canvas.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(canvas.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(canvas.format().profile(), QSurfaceFormat::CompatibilityProfile);
    EXPECT_FALSE(QSettings().contains("viewerCanvas/background/color"));
}

TEST(ViewerCanvasGL, ConvertsPosesBothWays)
{
    // A shift of s at zoom z is a translation of -s (1 + 1/z) / 100; back it comes again.
    const struct {
        int zoom;
        Vector<int> shift;
        float translationX, translationY;
    } cases[] = {
        {100, viewerShift(10, 0), -0.2f, 0.0f},      {100, viewerShift(-5, 20), 0.1f, -0.4f},
        {200, viewerShift(10, 0), -0.15f, 0.0f},     {50, viewerShift(0, 30), 0.0f, -0.9f},
        {1000, viewerShift(100, -100), -1.1f, 1.1f},
    };
    ViewerCanvasGL canvas;
    for (const auto& c : cases) {
        const Pose pose = canvasPose(viewerAngles(10.5f, -90, 180), c.shift, c.zoom, 80, 128, 255);
        canvas.setPose(pose);
        EXPECT_NEAR(canvas.getTranslationX(), c.translationX, 1e-6) << c.zoom;
        EXPECT_NEAR(canvas.getTranslationY(), c.translationY, 1e-6) << c.zoom;
        EXPECT_FLOAT_EQ(canvas.getZoom(), c.zoom / 100.0f);
        // Lights given from 0 to 255 are kept from 0 to 1.
        EXPECT_NEAR(canvas.getAmbientLight(), 80 / 255.0f, 1e-6);
        expectSamePose(canvas.getPose(), pose);
        // The pose the canvas hands out has no name and no owner.
        EXPECT_TRUE(canvas.getPose().getName().empty());
        EXPECT_EQ(canvas.getPose().getOwner(), nullptr);
    }
}

TEST(ViewerCanvasGL, ShiftFollowsTheZoomInForceAtConversion)
{
    ViewerCanvasGL canvas;
    canvas.setZoom(100);
    canvas.setTranslation(viewerShift(10, 0));
    EXPECT_FLOAT_EQ(canvas.getTranslationX(), -0.2f);
    EXPECT_EQ(canvas.getPose().getShift(), viewerShift(10, 0));
    // The window stays where it was; the reported shift follows f from 2 to 1.5.
    canvas.setZoom(200);
    EXPECT_FLOAT_EQ(canvas.getTranslationX(), -0.2f);
    EXPECT_EQ(canvas.getPose().getShift(), viewerShift(13, 0));
}

// A rotation must have 3 components and a shift 2. Vectors of any other size are ignored and the
// old values stay.
TEST(ViewerCanvasGL, IgnoresVectorsOfTheWrongSize)
{
    ViewerCanvasGL canvas;
    canvas.setRotation(viewerAngles(1, 2, 3));
    canvas.setTranslation(viewerShift(10, 20));
    canvas.setRotation(Vector<float>(2));
    canvas.setTranslation(Vector<int>(3));
    EXPECT_EQ(canvas.getRotation(), viewerAngles(1, 2, 3));
    EXPECT_EQ(canvas.getPose().getShift(), viewerShift(10, 20));
}

// setPose emits no poseChanged. resetPose emits once and zeroes the rotation and shift, sets the
// zoom to 100 and keeps the lights.
TEST(ViewerCanvasGL, ResetAndStandardPoses)
{
    ViewerCanvasGL canvas;
    QSignalSpy poses(&canvas, &ViewerCanvasGL::poseChanged);
    canvas.setPose(canvasPose(viewerAngles(1, 2, 3), viewerShift(4, 5), 300, 10, 20, 30));
    EXPECT_EQ(poses.count(), 0);
    canvas.resetPose();
    ASSERT_EQ(poses.count(), 1);
    expectSamePose(poses.at(0).at(0).value<Pose>(),
                   canvasPose(viewerAngles(0, 0, 0), viewerShift(0, 0), 100, 10, 20, 30));

    // The canvas's own standard poses apply the whole pose, lights included.
    const struct {
        void (ViewerCanvasGL::*slot)();
        Vector<float> rotation;
    } standards[] = {
        {&ViewerCanvasGL::setStandardPose1, viewerAngles(0, 180, 0)},
        {&ViewerCanvasGL::setStandardPose2, viewerAngles(0, 90, 0)},
        {&ViewerCanvasGL::setStandardPose3, viewerAngles(90, 0, 0)},
        {&ViewerCanvasGL::setRevStandardPose1, viewerAngles(0, 0, 0)},
        {&ViewerCanvasGL::setRevStandardPose2, viewerAngles(0, -90, 0)},
        {&ViewerCanvasGL::setRevStandardPose3, viewerAngles(-90, 0, 0)},
    };
    for (const auto& s : standards) {
        canvas.setPose(canvasPose(viewerAngles(5, 5, 5), viewerShift(7, 7), 250, 10, 20, 30));
        (canvas.*s.slot)();
        // Each standard pose also sets the lights to 0, and none of them emits poseChanged: the
        // count stays at 1.
        expectSamePose(canvas.getPose(), canvasPose(s.rotation, viewerShift(0, 0), 100, 0, 0, 0));
    }
    EXPECT_EQ(poses.count(), 1);
}

// Adding the same painter twice lists it twice.
TEST(ViewerCanvasGL, FitsTheSceneToThePaintersJointBox)
{
    testing::ViewerQuadPainter a(0, 255, 0, 0), b(0, 0, 255, 0);
    a.setBox(viewerBox({0, 0, 0}, {2, 2, 2}));
    b.setBox(viewerBox({-4, 1, 1}, {0, 3, 2}));
    ViewerCanvasGL canvas;
    canvas.addPainter(&a);
    canvas.addPainter(&b);
    canvas.addPainter(&a);
    EXPECT_EQ(canvas.getPainters().size(), 3);
    // Nothing recomputed until asked.
    EXPECT_EQ(canvas.getScale(), 1.0f);
    canvas.refit();
    // Joint box (-4, 0, 0) .. (2, 3, 2): diagonal 7.
    EXPECT_EQ(canvas.getCenter(), viewerAngles(-1, 1.5f, 1));
    // Scale is 0.6 times the diagonal: sqrt(6² + 3² + 2²) = 7. At a scaling of 110, each side
    // grows by a tenth of its extent (6, 3, 2), which gives (-4.6, -0.3, -0.2) to (2.6, 3.3, 2.2).
    EXPECT_FLOAT_EQ(canvas.getScale(), 0.6f * 7.0f);
    const BoundingBox<float> shown = canvas.getBoundingBoxPainter().boundingBox();
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(shown.min()[k], viewerBox({-4.6f, -0.3f, -0.2f}, {0, 0, 0}).min()[k], 1e-5);
        EXPECT_NEAR(shown.max()[k], viewerBox({2.6f, 3.3f, 2.2f}, {0, 0, 0}).min()[k], 1e-5);
    }
    canvas.setBoundingBoxScaling(100);
    EXPECT_EQ(canvas.getBoundingBoxPainter().boundingBox().min(), viewerAngles(-4, 0, 0));

    // Removing a removes both of its entries, which leaves only b.
    canvas.removePainter(&a);
    EXPECT_EQ(canvas.getPainters(), QList<PainterGL<float>*>({&b}));
    canvas.setPainters({&a, &b});
    EXPECT_EQ(canvas.getPainters().size(), 2);

    // Without painters the centre and the scale stay, and no box is drawn.
    canvas.clearPainters();
    // With no painters, refit keeps the old centre and the bounding box becomes invalid.
    canvas.refit();
    EXPECT_EQ(canvas.getCenter(), viewerAngles(-1, 1.5f, 1));
    EXPECT_FALSE(canvas.getBoundingBoxPainter().boundingBox().isValid());
}

// A box with no extent gives a zero diagonal, so the scale stays 1. The centre is 0 for the empty
// box and the point itself for a point box.
TEST(ViewerCanvasGL, EmptyOrPointBoxesKeepAUnitScale)
{
    const struct {
        const char* name;
        BoundingBox<float> box;
        Vector<float> center;
    } cases[] = {
        {"empty", BoundingBox<float>(), viewerAngles(0, 0, 0)},
        {"a point", viewerBox({1, 2, 3}, {1, 2, 3}), viewerAngles(1, 2, 3)},
    };
    for (const auto& c : cases) {
        testing::ViewerQuadPainter p(0, 0, 0, 0);
        p.setBox(c.box);
        ViewerCanvasGL canvas;
        canvas.addPainter(&p);
        canvas.refit();
        EXPECT_EQ(canvas.getCenter(), c.center) << c.name;
        EXPECT_EQ(canvas.getScale(), 1.0f) << c.name;
    }
}

// The cases fit a rule on the largest colour component: 127 or more gives a black box, below that
// a white one. The const_cast is needed to reach getColor through the const reference the canvas
// returns.
TEST(ViewerCanvasGL, BoxColourFollowsTheBackgroundBrightness)
{
    const struct {
        int r, g, b, box;
    } cases[] = {{0, 0, 0, 255}, {85, 170, 255, 0}, {126, 126, 126, 255},
                 {127, 0, 0, 0}, {0, 126, 40, 255}, {10, 20, 127, 0}};
    ViewerCanvasGL canvas;
    for (const auto& c : cases) {
        BackgroundGL b;
        b.setColor(testing::viewerColor(c.r, c.g, c.b));
        canvas.setBackground(b);
        const Vector<int> expected = testing::viewerColor(c.box, c.box, c.box);
        EXPECT_EQ(
            const_cast<BoundingBoxPainterGL<float>&>(canvas.getBoundingBoxPainter()).getColor(),
            expected)
            << c.r << " " << c.g << " " << c.b;
    }
}

// The first canvas is gone by the time the settings are read, and the next canvas starts from
// them. The settings are cleared at the end so later canvases get the defaults again.
TEST(ViewerCanvasGL, BackgroundPersistsToTheNextCanvas)
{
    testing::viewerClearSettings();
    {
        ViewerCanvasGL first;
        BackgroundGL b;
        b.setColor(testing::viewerColor(10, 20, 30));
        b.setGradient(false);
        first.setBackground(b);
    }
    QSettings settings;
    EXPECT_EQ(settings.value("viewerCanvas/background/color").value<QColor>(),
              QColor(10, 20, 30, 255));
    EXPECT_FALSE(settings.value("viewerCanvas/background/gradient").toBool());
    ViewerCanvasGL next;
    EXPECT_FALSE(next.getBackground().isGradient());
    EXPECT_EQ(next.getBackground().getColor()[0], 10);
    EXPECT_EQ(next.getBackground().getColor()[2], 30);
    EXPECT_EQ(next.getBackground().getColor()[3], 255);
    testing::viewerClearSettings();
}

// Row 0 is the top of the grab. The default gradient runs from (85, 170, 255) at the top to a
// third of it, (28, 57, 85), at the bottom.
TEST(ViewerCanvasGL, DrawsPlainAndGradientBackgrounds)
{
    testing::ViewerShownCanvas shown;
    QImage image = shown.grab();
    ASSERT_EQ(image.size(), QSize(64, 64));
    // A third of the colour at the bottom, the colour at the top.
    EXPECT_TRUE(testing::viewerNearColor(image.pixelColor(32, 0), 85, 170, 255))
        << image.pixelColor(32, 0).name().toStdString();
    EXPECT_TRUE(testing::viewerNearColor(image.pixelColor(32, 63), 28, 57, 85))
        << image.pixelColor(32, 63).name().toStdString();

    BackgroundGL plain;
    plain.setColor(testing::viewerColor(10, 200, 30));
    plain.setGradient(false);
    shown.canvas->setBackground(plain);
    image = shown.grab();
    for (QPoint p : {QPoint(0, 0), QPoint(32, 32), QPoint(63, 63)})
        EXPECT_TRUE(testing::viewerNearColor(image.pixelColor(p), 10, 200, 30, 1));
    testing::viewerClearSettings();
}

// The extreme of a pixel row through the middle of the front face of a box (-1, 1)^3.
int canvasBoxRowExtreme(int grey, bool brightest)
{
    testing::ViewerShownCanvas shown;
    testing::ViewerQuadPainter p(0, 0, 0, 0);
    p.setBox(viewerBox({-1, -1, -1}, {1, 1, 1}));
    ViewerCanvasGL& canvas = *shown.canvas;
    canvas.addPainter(&p);
    canvas.setBoundingBoxScaling(100);
    ProjectionGL ortho;
    ortho.setOrthographic();
    canvas.setProjection(ortho);
    BackgroundGL b;
    b.setColor(testing::viewerColor(grey, grey, grey));
    b.setGradient(false);
    canvas.setBackground(b);
    canvas.removePainter(&p); // the box stays; the quad is not wanted
    const QImage image = shown.grab();
    int extreme = grey;
    for (int x = 0; x < image.width(); ++x) {
        const int v = image.pixelColor(x, 20).red();
        extreme = brightest ? std::max(extreme, v) : std::min(extreme, v);
    }
    testing::viewerClearSettings();
    return extreme;
}

TEST(ViewerCanvasGL, DrawsTheBoxLightOnDarkAndDarkOnLight)
{
    // A background of 126 must get a light box, brighter than 186, and one of 127 a dark box,
    // darker than 67. This matches the threshold in the colour test.
    EXPECT_GT(canvasBoxRowExtreme(126, true), 126 + 60);
    EXPECT_LT(canvasBoxRowExtreme(127, false), 127 - 60);
}

// Red at alpha 128 over opaque blue gives about (128, 0, 127). That comes out only if the opaque
// quad is drawn first, even though the translucent one is listed first.
TEST(ViewerCanvasGL, BlendsTranslucentPaintersOverOpaqueOnes)
{
    testing::ViewerShownCanvas shown;
    ViewerCanvasGL& canvas = *shown.canvas;
    // The translucent red quad in front is listed first, the opaque blue one behind it.
    testing::ViewerQuadPainter front(0.5f, 255, 0, 0, 128), back(-0.5f, 0, 0, 255);
    canvas.addPainter(&front);
    canvas.addPainter(&back);
    canvas.toggleBoundingBox(false);
    ProjectionGL ortho;
    ortho.setOrthographic();
    canvas.setProjection(ortho);
    canvas.refit();
    const QColor middle = shown.grab().pixelColor(32, 32);
    EXPECT_TRUE(testing::viewerNearColor(middle, 128, 0, 127, 3)) << middle.name().toStdString();
}

TEST(ViewerCanvasGL, SkipsAPainterThatThrowsAndReportsItOnce)
{
    // The handler must be a plain function pointer, so the captureless lambda counts into a
    // static. The count is reset in case the test runs again.
    static int warnings = 0;
    warnings = 0;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
            if (type == QtWarningMsg && m.contains("painter")) ++warnings;
        });
    {
        testing::ViewerShownCanvas shown;
        testing::ViewerQuadPainter bad(0, 0, 0, 0), good(0, 0, 255, 0);
        bad.setThrows(true);
        shown.canvas->addPainter(&bad);
        shown.canvas->addPainter(&good);
        shown.canvas->refit();
        // Two grabs paint both painters at least twice each. The failure must still be warned
        // about only once, and the good quad must still show in the middle.
        shown.grab();
        const QImage image = shown.grab();
        EXPECT_GE(bad.paints(), 2);
        EXPECT_GE(good.paints(), 2);
        EXPECT_TRUE(testing::viewerNearColor(image.pixelColor(32, 32), 0, 255, 0, 3));
    }
    // Restores the old handler before checking, so the count covers only this block.
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, 1);
}

TEST(ViewerCanvasGL, SnapshotWritesThePngUnderTheExactName)
{
    testing::TempDir dir;
    testing::ViewerShownCanvas shown;
    // The canvas's window has no status bar: the root window's tells what was written.
    auto root = std::make_unique<VxRootWindow>();
    // Both names are written as PNG under exactly the name given. "shot" gets no suffix added, and
    // QImageReader still reads it as PNG.
    for (const char* name : {"shot.png", "shot"}) {
        const QString file = QString::fromStdString(dir.path() + "/" + name);
        testing::ScriptedPrompter prompter;
        prompter.answerFiles({file});
        shown.canvas->snapshot();
        ASSERT_EQ(prompter.requests().size(), 1u);
        EXPECT_EQ(prompter.last().title, "Enter output filename");
        EXPECT_EQ(prompter.last().filter, "Portable Network Graphics (*.png)");
        EXPECT_EQ(prompter.last().acceptMode, QFileDialog::AcceptSave);
        EXPECT_EQ(QImageReader(file).format(), "png") << name;
        EXPECT_EQ(QImage(file).size(), QSize(64, 64));
        EXPECT_EQ(testing::rootStatusMessage(*root), "Saved snapshot " + file);
    }
}

TEST(ViewerCanvasGL, SnapshotReportsAFailedWriteAndCancelWritesNothing)
{
    testing::TempDir dir;
    testing::ViewerShownCanvas shown;
    // The folder does not exist, so the write fails. A critical box with only Ok follows the file
    // prompt, which makes two requests.
    const QString file = QString::fromStdString(dir.path() + "/missing/shot.png");
    {
        testing::ScriptedPrompter prompter;
        prompter.answerFiles({file}).answerButton(QMessageBox::Ok);
        shown.canvas->snapshot();
        ASSERT_EQ(prompter.requests().size(), 2u);
        EXPECT_EQ(prompter.last().icon, QMessageBox::Critical);
        EXPECT_EQ(prompter.last().title, "");
        EXPECT_EQ(prompter.last().text, "Could not write file\n\n" + file);
        EXPECT_EQ(prompter.last().buttons, QMessageBox::Ok);
    }
    {
        testing::ScriptedPrompter prompter;
        // A cancelled file prompt ends the snapshot: no message box follows and no file is
        // written.
        prompter.answerCancel();
        shown.canvas->snapshot();
        EXPECT_EQ(prompter.requests().size(), 1u);
    }
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
} // namespace voxira
