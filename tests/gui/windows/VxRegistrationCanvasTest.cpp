/*
 * Tests check the registration canvas: its 256 by 256 blend tables for each transparency mode,
 * rounding angles down to a tenth of a degree, its defaults, and, on a shown widget, composing,
 * quarter turns, lazy image loading, mouse drags and frames. The fixture sets scale 10 and makes
 * the canvas larger than any image at that scale, so composed pixels outside the images stay
 * readable. It also sends mouse events to the canvas synchronously. Each pixel test adds slices,
 * gives the canvas a slice, then calls composeImages or grab before it reads pixels.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include <cmath>

#include "core/imaging/Image.h"
#include "gui/windows/registration/VxRegistrationCanvas.h"
#include "tests/support/RegistrationFixtures.h"
#include "tests/support/ScriptedPrompter.h"

namespace voxira {
namespace {

using testing::registrationGreyImage;
using testing::RegistrationStack;
using testing::registrationUniformImage;
using testing::ScriptedPrompter;

// The table is indexed background*256+foreground. The entries pin each mode. Addition is the
// floored mean: (10+21)/2 gives 15. Subtraction is the absolute difference: |3-10| gives 7.
// Multiplication is the product over 256, floored: 255*255/256 gives 254 and 128*2/256 gives 1.
TEST(VxRegistrationCanvas, TransparencyTablesAreSymmetricWithTheirEntries)
{
    struct Entry {
        int background, foreground, value;
    };
    struct Case {
        ImageTransparencyMode mode;
        std::vector<Entry> entries;
    };
    const Case cases[] = {
        {ImageTransparencyAddition, {{255, 0, 127}, {10, 21, 15}, {255, 255, 255}, {0, 0, 0}}},
        {ImageTransparencySubtraction, {{3, 10, 7}, {255, 0, 255}, {77, 77, 0}}},
        {ImageTransparencyMultiplication, {{255, 255, 254}, {128, 2, 1}, {16, 16, 1}, {0, 200, 0}}},
        {ImageTransparencyMinimum, {{3, 10, 3}, {200, 199, 199}}},
        {ImageTransparencyMaximum, {{3, 10, 10}, {200, 199, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::vector<unsigned char> table =
            VxRegistrationCanvas::buildTransparencyTable(c.mode);
        // One byte for each of the 256*256 ordered pairs of grey values.
        ASSERT_EQ(table.size(), 65536u);
        for (const Entry& e : c.entries)
            EXPECT_EQ(table[e.background * 256 + e.foreground], e.value)
                << e.background << ", " << e.foreground;
        // Only pairs below the diagonal are compared. The result goes into one flag, so an
        // asymmetric table fails one expectation rather than thousands.
        bool symmetric = true;
        for (int i = 0; i < 256; ++i)
            for (int j = 0; j < i; ++j)
                symmetric = symmetric && table[i * 256 + j] == table[j * 256 + i];
        EXPECT_TRUE(symmetric);
    }
}

TEST(VxRegistrationCanvas, FloorToTenthWorksInSinglePrecision)
{
    const std::pair<float, float> cases[] = {{1.3f, 1.2f},      {0.0f, 0.0f},   {0.05f, 0.0f},
                                             {359.95f, 359.9f}, {90.0f, 90.0f}, {-0.05f, -0.1f}};
    for (const auto& [x, expected] : cases)
        EXPECT_FLOAT_EQ(VxRegistrationCanvas::floorToTenth(x), expected) << x;
}

// Without a parent or a slice, the canvas reports scale 80, images-and-items mode, addition
// blending, frames off and 10-pixel margins. Setters still store their values, and no foreground
// image exists.
TEST(VxRegistrationCanvas, StartsEmptyAndStoresModesWithoutASlice)
{
    VxRegistrationCanvas canvas(nullptr);
    EXPECT_EQ(canvas.getScale(), 80);
    EXPECT_EQ(canvas.getCanvasMode(), CanvasModeImagesAndItems);
    EXPECT_EQ(canvas.getTransparencyMode(), ImageTransparencyAddition);
    EXPECT_FALSE(canvas.getFramesEnabled());
    EXPECT_EQ(canvas.contentsMargins(), QMargins(10, 10, 10, 10));
    canvas.setCanvasMode(CanvasModeImages);
    canvas.setScale(50);
    EXPECT_EQ(canvas.getCanvasMode(), CanvasModeImages);
    EXPECT_EQ(canvas.getScale(), 50);
    EXPECT_EQ(canvas.getForegroundImage(), nullptr);
}

// A canvas on a stack whose slices the test adds; the canvas contents are 40 pixels larger
// than the largest image it shows at scale 10, so that the images never fill it.
class RegistrationCanvasTest : public ::testing::Test {
protected:
    // Scale comes first because the size is read at scale 10. Adding 60 to each side, less the two
    // 10-pixel margins, leaves contents 40 pixels larger than the largest image.
    void SetUp() override
    {
        canvas.setScale(10);
        const QSize largest = canvas.maximumImageSize();
        canvas.resize(largest.width() + 60, largest.height() + 60);
        canvas.show();
    }

    // The composed value at (dx, dy) from the canvas centre.
    int composedAt(int dx, int dy)
    {
        // The composed image is read by index, so the value is the grey level. (width-1)/2 picks
        // the middle pixel, or the left of the two middle pixels when the width is even.
        const QImage& image = canvas.getComposedImage();
        return image.pixelIndex((image.width() - 1) / 2 + dx, (image.height() - 1) / 2 + dy);
    }

    void press(Qt::MouseButton button, QPoint p)
    {
        // Button and buttons are both set for a press. sendEvent delivers at once, so the canvas
        // state can be checked on the next line.
        QMouseEvent event(QEvent::MouseButtonPress, p, canvas.mapToGlobal(p), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &event);
    }
    void move(Qt::MouseButton held, QPoint p)
    {
        // For a move, Qt leaves the event's button as NoButton and reports the held buttons
        // separately, so passing Qt::NoButton as held models hovering.
        QMouseEvent event(QEvent::MouseMove, p, canvas.mapToGlobal(p), Qt::NoButton, held,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &event);
    }
    QPoint centre() const
    {
        // QRect::right() is left+width-1, so this is the middle pixel of the contents, matching
        // the centring in composedAt.
        const QRect r = canvas.contentsRect();
        return QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
    }

    // Members are destroyed in reverse order, so the canvas goes before the stack and the prompter
    // it may use.
    RegistrationStack stack;
    ScriptedPrompter prompter;
    VxRegistrationCanvas canvas{nullptr};
};

// A 20x20 background at 50 sits under a 40x40 foreground at 100, and addition averages the two. At
// the centre both overlap, giving (50+100)/2 = 75. Three pixels past the background's half-width,
// only the foreground covers, and the missing background counts as white: (255+100)/2 = 177. The
// corner is outside both and stays 255.
TEST_F(RegistrationCanvasTest, ForegroundOverNoBackgroundIsAddedToWhite)
{
    stack.addSlice(registrationUniformImage(20, 20, 50));
    stack.addSlice(registrationUniformImage(40, 40, 100));
    canvas.setSlice(&stack.slice(1));
    ASSERT_NE(canvas.getForegroundImage(), nullptr);
    ASSERT_NE(canvas.getBackgroundImage(), nullptr);
    // For slice 1, the canvas takes the preceding slice as its background.
    EXPECT_EQ(canvas.getBackgroundSlice(), &stack.slice(0));
    canvas.composeImages();

    const QRect b = canvas.getBackgroundConverter().getModel();
    const QRect f = canvas.getForegroundConverter().getModel();
    ASSERT_LT(b.width() / 2 + 3, f.width() / 2);
    EXPECT_EQ(composedAt(0, 0), (50 + 100) / 2);
    EXPECT_EQ(composedAt(b.width() / 2 + 3, 0), (255 + 100) / 2);
    EXPECT_EQ(canvas.getComposedImage().pixelIndex(0, 0), 255);
    EXPECT_EQ(canvas.getComposedImage().size(), canvas.contentsRect().size());
}

TEST_F(RegistrationCanvasTest, AQuarterTurnMapsTheTopLeftQuadrantToTheTopRight)
{
    // The background is black and Maximum is used, so the composed value is the foreground's. q is
    // a quarter of the model width, so ±q lands mid-quadrant. The bright top-left quadrant reads
    // 200 at (-q,-q) until a 90-degree turn carries it to the top right, which on screen is a
    // clockwise turn.
    stack.addSlice(registrationUniformImage(40, 40, 0));
    stack.addSlice(
        registrationGreyImage(40, 40, [](int x, int y) { return x < 20 && y < 20 ? 200 : 60; }));
    canvas.setTransparencyMode(ImageTransparencyMaximum);
    canvas.setSlice(&stack.slice(1));
    const int q = canvas.getForegroundConverter().getModel().width() / 4;
    ASSERT_GT(q, 2);

    canvas.composeImages();
    EXPECT_EQ(composedAt(-q, -q), 200);
    EXPECT_EQ(composedAt(q, -q), 60);

    Registration quarter;
    quarter.setAngle(90.0f);
    canvas.setRegistration(quarter);
    canvas.composeImages();
    EXPECT_EQ(composedAt(-q, -q), 60);
    EXPECT_EQ(composedAt(q, -q), 200);
    EXPECT_EQ(composedAt(q, q), 60);
    EXPECT_EQ(composedAt(-q, q), 60);
}

TEST_F(RegistrationCanvasTest, ItemsOnlyLoadsNoImageUntilImagesAreShown)
{
    // In items mode the slice's model size is known, but no pixels are loaded, and painting still
    // works. Switching to images mode loads an 8-bit image whose columns match the model width.
    stack.addUniformSlices(2, 30, 20);
    canvas.setCanvasMode(CanvasModeItems);
    canvas.setSlice(&stack.slice(1));
    EXPECT_EQ(canvas.getForegroundImage(), nullptr);
    EXPECT_GT(canvas.getForegroundConverter().getModelWidth(), 0);
    canvas.repaint();

    canvas.setCanvasMode(CanvasModeImages);
    ASSERT_NE(canvas.getForegroundImage(), nullptr);
    EXPECT_EQ(canvas.getForegroundImage()->getCols(),
              canvas.getForegroundConverter().getModelWidth());
    EXPECT_EQ(canvas.getForegroundImage()->getDepth(), 8);
}

// A middle-button drag of (10,-4) shifts, because no left or right press has picked a mode yet.
// The signal carries the shift as world values from the converter, while getCanvasRegistration
// keeps model pixels. The left drag adds to the earlier shift. Its first move still reports 10.
// Moving from (50,50) to (30,70) adds (-20,20), giving (-10,16).
TEST_F(RegistrationCanvasTest, LeftDragsEmitTheShiftInSlicePixels)
{
    stack.addUniformSlices(2, 40, 40);
    canvas.setSlice(&stack.slice(1));
    QSignalSpy spy(&canvas, &VxRegistrationCanvas::registrationChanged);
    const VxWMConverter& converter = canvas.getForegroundConverter();

    // Before any left or right press, a drag shifts.
    press(Qt::MiddleButton, QPoint(100, 100));
    move(Qt::MiddleButton, QPoint(110, 96));
    ASSERT_EQ(spy.count(), 1);
    auto emitted = [&](int i) { return spy.at(i).at(0).value<Registration>(); };
    EXPECT_EQ(emitted(0).getShiftX(), converter.modelToWorldX(10));
    EXPECT_EQ(emitted(0).getShiftY(), converter.modelToWorldY(-4));

    press(Qt::LeftButton, QPoint(50, 50));
    move(Qt::LeftButton, QPoint(50, 50)); // emitted even without a change
    move(Qt::LeftButton, QPoint(30, 70));
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(emitted(1).getShiftX(), converter.modelToWorldX(10));
    EXPECT_EQ(emitted(2).getShiftX(), converter.modelToWorldX(-10));
    EXPECT_EQ(emitted(2).getShiftY(), converter.modelToWorldY(16));
    EXPECT_EQ(canvas.getCanvasRegistration().getShiftX(), -10);

    move(Qt::NoButton, QPoint(0, 0)); // hovering does nothing
    EXPECT_EQ(spy.count(), 3);
}

// Starting at 0.05 degrees, moving from (100,0) to (100,-2) around the centre turns by
// atan2(-2,100) = -1.146 degrees. The sum -1.096 wraps to 358.904, which is floored to 358.9.
// Moving on to (100,3) brings the total to 0.05 + 1.718 = 1.768 after wrapping, which floors to
// 1.7. The accumulated angle stays in [0, 360).
TEST_F(RegistrationCanvasTest, RightDragsTurnAndWrapAtZeroAndFullTurn)
{
    stack.addUniformSlices(2, 40, 40);
    canvas.setSlice(&stack.slice(1));
    Registration start;
    start.setAngle(0.05f);
    canvas.setRegistration(start);
    QSignalSpy spy(&canvas, &VxRegistrationCanvas::registrationChanged);
    const QPoint c = centre();

    press(Qt::RightButton, c + QPoint(100, 0));
    move(Qt::RightButton, c + QPoint(100, -2)); // -1.15 degrees: below 0, wraps
    ASSERT_EQ(spy.count(), 1);
    float angle = spy.at(0).at(0).value<Registration>().getAngle();
    EXPECT_FLOAT_EQ(angle, VxRegistrationCanvas::floorToTenth(static_cast<float>(
                               0.05 + std::atan2(-2.0, 100.0) * 180 / M_PI + 360)));
    EXPECT_GT(angle, 358.0f);

    move(Qt::RightButton, c + QPoint(100, -2)); // no turn, no signal
    EXPECT_EQ(spy.count(), 1);

    move(Qt::RightButton, c + QPoint(100, 3)); // +2.86 degrees: past 360, wraps
    ASSERT_EQ(spy.count(), 2);
    angle = spy.at(1).at(0).value<Registration>().getAngle();
    EXPECT_GT(angle, 1.5f);
    EXPECT_LT(angle, 1.9f);
    EXPECT_GE(canvas.getAccumulatedAngle(), 0.0);
    EXPECT_LT(canvas.getAccumulatedAngle(), 360.0);
}

// Both slices are grey 100, so the inside of the foreground composes back to 100 under addition.
// Each corner comes from centring its model rectangle in the contents, as composedAt does. The
// foreground's corner also moves by the canvas shift, which is in model pixels. Two pixels down
// each left edge lies the frame: green for the background, blue for the foreground.
TEST_F(RegistrationCanvasTest, FramesOutlineTheBackgroundAndTheShiftedForeground)
{
    stack.addSlice(registrationUniformImage(40, 40, 100));
    stack.addSlice(registrationUniformImage(20, 20, 100));
    canvas.setSlice(&stack.slice(1));
    Registration shift;
    shift.setShiftX(canvas.getForegroundConverter().modelToWorldX(3));
    canvas.setRegistration(shift);
    canvas.setFramesEnabled(true);
    const QImage shot = canvas.grab().toImage();

    const QRect r = canvas.contentsRect();
    const QRect b = canvas.getBackgroundConverter().getModel();
    const QRect f = canvas.getForegroundConverter().getModel();
    const int w = r.width();
    const int h = r.height();
    const QPoint bgCorner(r.left() + (w - 1) / 2 - (b.left() + b.right()) / 2,
                          r.top() + (h - 1) / 2 - (b.top() + b.bottom()) / 2);
    const QPoint fgCorner(r.left() + (w - 1) / 2 - (f.left() + f.right()) / 2 +
                              canvas.getCanvasRegistration().getShiftX(),
                          r.top() + (h - 1) / 2 - (f.top() + f.bottom()) / 2);
    EXPECT_EQ(shot.pixel(bgCorner + QPoint(0, 2)), qRgb(0, 255, 0));
    EXPECT_EQ(shot.pixel(fgCorner + QPoint(0, 2)), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(fgCorner + QPoint(2, 2)), qRgb(100, 100, 100));
}

TEST_F(RegistrationCanvasTest, PaintsInEveryModeWithFrames)
{
    stack.addUniformSlices(3, 30, 20);
    canvas.setFramesEnabled(true);
    canvas.setSlice(&stack.slice(2));
    // Each mode paints with frames on. Pixel (4,5) from the centre avoids the frames' centre
    // lines. Only items mode leaves it white.
    for (CanvasMode mode : {CanvasModeImages, CanvasModeItems, CanvasModeImagesAndItems}) {
        canvas.setCanvasMode(mode);
        const QImage shot = canvas.grab().toImage();
        const QRgb at = shot.pixel(centre() + QPoint(4, 5)); // off the frames' centre lines
        if (mode == CanvasModeItems)
            EXPECT_EQ(at, qRgb(255, 255, 255));
        else
            EXPECT_NE(at, qRgb(255, 255, 255));
    }
    // clear(true) drops both the foreground slice and its image.
    canvas.clear(true);
    EXPECT_EQ(canvas.getForegroundSlice(), nullptr);
    EXPECT_EQ(canvas.getForegroundImage(), nullptr);
}

} // namespace
} // namespace voxira
