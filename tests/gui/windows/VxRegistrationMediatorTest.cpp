/*
 * Tests drive the registration mediator through a real registration window. They cover slice
 * navigation, applying, resetting and restoring registrations, scale steps, refusing a one-slice
 * stack, converting principal-axes results, and automatic registration of synthetic ellipse pairs.
 * They also cover warnings for unreadable or empty slices and a click that arrives while a slice
 * is loading. The fixture builds the window only in open(), at canvas scale 10. It counts
 * registration events from the log that a recording client fills. Message boxes take answers
 * queued on the scripted prompter, which also keeps every request.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include <cmath>
#include <filesystem>
#include <limits>

#include "core/foundation/Exception.h"
#include "core/linalg/Matrix.h"
#include "gui/shell/VxStackRegistrationEvent.h"
#include "gui/windows/registration/VxAutomaticRegistrationPanel.h"
#include "gui/windows/registration/VxRegistrationCanvas.h"
#include "gui/windows/registration/VxRegistrationMediator.h"
#include "gui/windows/registration/VxRegistrationPanel.h"
#include "gui/windows/registration/VxRegistrationWindow.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ProgressRecorder.h"
#include "tests/support/RegistrationFixtures.h"
#include "tests/support/ScriptedPrompter.h"

namespace voxira {
namespace {

using testing::EventRecord;
using testing::ProgressRecorder;
using testing::RecordingClient;
using testing::RegistrationEllipse;
using testing::registrationGreyImage;
using testing::RegistrationStack;
using testing::registrationUniformImage;
using testing::ScriptedPrompter;

// Builds a registration from a shift in slice pixels and an angle in degrees.
Registration registrationOf(int shiftX, int shiftY, float angle)
{
    Registration r;
    r.setShiftX(shiftX);
    r.setShiftY(shiftY);
    r.setAngle(angle);
    return r;
}

// Equality expressed through Registration's operator!=.
bool sameRegistration(const Registration& a, const Registration& b)
{
    return !(a != b);
}

// A registration window on a stack the test fills; the canvas shows small images.
class RegistrationMediatorTest : public ::testing::Test {
protected:
    // QPointer reads null once the window is deleted elsewhere, so a window that is already gone
    // is not deleted twice.
    void TearDown() override
    {
        if (window) delete window.data();
    }

    void open()
    {
        window = new VxRegistrationWindow;
        window->getCanvas()->setScale(10);
        window->setStack(&stack.stack());
    }
    VxRegistrationMediator& mediator() { return *window->getMediator(); }
    // Each matching record adds 1 as a bool, so the count covers only registration events.
    int registrationEvents() const
    {
        int n = 0;
        for (const EventRecord& r : log)
            n += r.code == VxStackRegistrationEvent::Code;
        return n;
    }

    RegistrationStack stack;
    ScriptedPrompter prompter;
    std::vector<EventRecord> log;
    // Declared after log so the client's target exists when it is built and outlives it.
    RecordingClient recorder{"recorder", log};
    QPointer<VxRegistrationWindow> window;
};

// With two slices, every navigation step, including previous from slice 1, lands on slice 1. The
// mediator starts with no current slice. Selecting by name reaches slice 0, an unknown name leaves
// the selection as it was, and navigation alone sends no registration event.
TEST_F(RegistrationMediatorTest, WithTwoSlicesEveryNavigationGivesTheSecond)
{
    stack.addUniformSlices(2, 16, 12);
    open();
    EXPECT_EQ(mediator().getCurrentSlice(), nullptr);
    using Step = void (VxRegistrationMediator::*)();
    const std::pair<const char*, Step> steps[] = {
        {"first", &VxRegistrationMediator::setFirstSlice},
        {"previous", &VxRegistrationMediator::setPreviousSlice},
        {"last", &VxRegistrationMediator::setLastSlice},
        {"next", &VxRegistrationMediator::setNextSlice},
        {"previous", &VxRegistrationMediator::setPreviousSlice},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        (mediator().*step)();
        EXPECT_EQ(mediator().getCurrentSlice(), &stack.slice(1));
    }
    mediator().setSlice(QStringLiteral("s0")); // the reference is a slice like the others here
    EXPECT_EQ(mediator().getCurrentSlice(), &stack.slice(0));
    mediator().setSlice(QStringLiteral("missing"));
    EXPECT_EQ(mediator().getCurrentSlice(), &stack.slice(0));
    EXPECT_EQ(registrationEvents(), 0);
}

// The modified flag and the log are cleared first, so only apply's effects count. The second apply
// finds nothing new and sends nothing. The one event names the mediator as sender and the window's
// stack.
TEST_F(RegistrationMediatorTest, ApplyTwiceSendsOneEvent)
{
    stack.addUniformSlices(2, 16, 12);
    open();
    mediator().setLastSlice();
    mediator().setRegistration(registrationOf(3, -4, 10.5f));
    stack.stack().setModified(false);
    log.clear();
    mediator().apply();
    mediator().apply();
    EXPECT_EQ(registrationEvents(), 1);
    EXPECT_TRUE(sameRegistration(stack.slice(1).getTransform(), registrationOf(3, -4, 10.5f)));
    EXPECT_TRUE(stack.stack().isModified());
    for (const EventRecord& r : log)
        if (r.code == VxStackRegistrationEvent::Code) {
            EXPECT_EQ(r.sender, static_cast<VxEventClient*>(&mediator()));
            EXPECT_EQ(r.stack, &stack.stack());
        }
}

// Selecting a slice loads its stored transform and leaves restore disabled. Reselecting the
// current slice does nothing. reset zeroes the fields and enables restore without sending
// anything. Leaving for slice 2 then writes the pending zero into slice 1 as identity, with one
// event, and the panel shows the new name.
TEST_F(RegistrationMediatorTest, ResetThenAnotherSliceAppliesZeroToTheSliceLeft)
{
    stack.addUniformSlices(3, 16, 12);
    stack.slice(1).setTransform(registrationOf(5, 6, 7.0f));
    open();
    VxRegistrationPanel& panel = *window->getPanel();

    mediator().setSlice(stack.slice(1));
    EXPECT_TRUE(sameRegistration(mediator().getRegistration(), registrationOf(5, 6, 7.0f)));
    EXPECT_FALSE(panel.getRestoreButton()->isEnabled());
    mediator().setSlice(stack.slice(1)); // already current: nothing applied or reloaded
    mediator().reset();
    EXPECT_EQ(panel.getHorizontalShiftField()->text(), "0");
    EXPECT_TRUE(panel.getRestoreButton()->isEnabled());
    EXPECT_EQ(registrationEvents(), 0);

    mediator().setSlice(stack.slice(2));
    EXPECT_TRUE(stack.slice(1).getTransform().isIdentity());
    EXPECT_EQ(registrationEvents(), 1);
    EXPECT_EQ(panel.getForegroundNameField()->text(), "s2");
}

TEST_F(RegistrationMediatorTest, RestoreDiscardsThePendingRegistration)
{
    stack.addUniformSlices(2, 16, 12);
    stack.slice(1).setTransform(registrationOf(1, 2, 3.0f));
    open();
    mediator().setLastSlice();
    // Typing into the spin box updates the mediator's pending registration. restore then reloads
    // the stored (1,2,3) and sends no event.
    window->getPanel()->getAngleBox()->setValue(45.0); // typed by the user
    EXPECT_FLOAT_EQ(mediator().getRegistration().getAngle(), 45.0f);
    mediator().restore();
    EXPECT_TRUE(sameRegistration(mediator().getRegistration(), registrationOf(1, 2, 3.0f)));
    EXPECT_EQ(registrationEvents(), 0);
}

// Steps are 10, clamped to [10,100]: 90 goes to 100 and stays there, and 20 goes to 10 and stays
// there.
TEST_F(RegistrationMediatorTest, ScaleMovesInTensBetweenTenAndHundred)
{
    stack.addUniformSlices(2, 16, 12);
    open();
    VxRegistrationCanvas& canvas = *window->getCanvas();
    canvas.setScale(90);
    mediator().increaseScale();
    EXPECT_EQ(canvas.getScale(), 100);
    mediator().increaseScale();
    EXPECT_EQ(canvas.getScale(), 100);
    canvas.setScale(20);
    mediator().decreaseScale();
    EXPECT_EQ(canvas.getScale(), 10);
    mediator().decreaseScale();
    EXPECT_EQ(canvas.getScale(), 10);
}

// A one-slice stack raises UsageError with this function signature and message, and the mediator
// keeps no stack.
TEST_F(RegistrationMediatorTest, StackOfOneSliceIsRefused)
{
    stack.addUniformSlices(1, 16, 12);
    VxRegistrationMediator lone(nullptr);
    testing::expectError<UsageError>([&] { lone.setStack(stack.stack()); },
                                     "void VxRegistrationMediator::setStack(VxStack&)",
                                     "Cannot perform registration without at least 2 slices");
    EXPECT_EQ(lone.getStack(), nullptr);
}

// The rotation is [[cos,-sin],[sin,cos]] over (row, column), and the translation is (row, column).
// The row term becomes shiftY and the column term shiftX, truncated toward zero: -3.7 rows gives
// -3. The angle is negated and wrapped into [0, 360), so 20 gives 340 and -15 gives 15. With no
// turn, half the size difference is added: (30-50)/2 + 0.4 = -9.6 gives -9.
TEST(VxRegistrationMediator, PrincipalAxesResultsBecomeSliceRegistrations)
{
    struct Case {
        const char* name;
        double phi; // degrees, over (row, column)
        double t0, t1;
        int sourceRows, sourceCols, targetRows, targetCols;
        int shiftX, shiftY;
        float angle;
    };
    const Case cases[] = {
        {"truncated toward zero", 0, -3.7, 2.9, 20, 30, 20, 30, 2, -3, 0.0f},
        {"a positive turn over rows is negative on the screen", 20, 0, 0, 20, 30, 20, 30, 0, 0,
         340.0f},
        {"negative over rows", -15, 1.2, -1.2, 20, 30, 20, 30, -1, 1, 15.0f},
        {"centres of images of other sizes", 0, 0.4, 0.4, 30, 40, 50, 60, -9, -9, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double a = c.phi * M_PI / 180.0;
        Matrix<double> rotation(2, 2);
        rotation[0][0] = std::cos(a);
        rotation[0][1] = -std::sin(a);
        rotation[1][0] = std::sin(a);
        rotation[1][1] = std::cos(a);
        Vector<double> translation(2);
        translation[0] = c.t0;
        translation[1] = c.t1;
        const Registration r = VxRegistrationMediator::registrationFromPrincipalAxes(
            rotation, translation, c.sourceRows, c.sourceCols, c.targetRows, c.targetCols);
        EXPECT_EQ(r.getShiftX(), c.shiftX);
        EXPECT_EQ(r.getShiftY(), c.shiftY);
        EXPECT_NEAR(r.getAngle(), c.angle, 1e-3);
        EXPECT_GE(r.getAngle(), 0.0f);
        EXPECT_LT(r.getAngle(), 360.0f);
    }

    // A NaN translation raises MathError with this message. A value of 1e12 also raises MathError.
    Matrix<double> identity(2, 2);
    identity[0][0] = identity[1][1] = 1.0;
    Vector<double> bad(2);
    bad[0] = std::numeric_limits<double>::quiet_NaN();
    testing::expectError<MathError>(
        [&] { VxRegistrationMediator::registrationFromPrincipalAxes(identity, bad, 4, 4, 4, 4); },
        "Registration VxRegistrationMediator::registrationFromPrincipalAxes(...)",
        "The registration gives no usable shift");
    bad[0] = 1e12;
    EXPECT_THROW(VxRegistrationMediator::registrationFromPrincipalAxes(identity, bad, 4, 4, 4, 4),
                 MathError);
}

// A background that is the foreground's ellipse turned by alpha about the image centre and
// shifted, on a canvas of the given size.
struct RegistrationPair {
    // Each case builds a foreground and a background whose ellipse is moved by a known turn and
    // shift.
    const char* name;
    int cols, rows; // foreground
    int backgroundCols, backgroundRows;
    RegistrationEllipse ellipse;  // centre relative to the foreground image centre
    double alpha, shiftX, shiftY; // degrees, clockwise on the screen; slice pixels
};

Image registrationPairForeground(const RegistrationPair& p)
{
    // Converts the ellipse centre from relative to the image centre into absolute pixel
    // coordinates.
    RegistrationEllipse e = p.ellipse;
    e.cx += p.cols * 0.5;
    e.cy += p.rows * 0.5;
    return registrationGreyImage(p.cols, p.rows, e);
}

Image registrationPairBackground(const RegistrationPair& p)
{
    // The relative centre is rotated by alpha, then placed at the background centre plus the
    // shift. With y pointing down, a positive alpha turns clockwise on screen. At 90 degrees,
    // (3,-2) maps to (2,3). The tilt turns by the same alpha.
    const double a = p.alpha * M_PI / 180.0;
    RegistrationEllipse e = p.ellipse;
    e.cx =
        p.backgroundCols * 0.5 + std::cos(a) * p.ellipse.cx - std::sin(a) * p.ellipse.cy + p.shiftX;
    e.cy =
        p.backgroundRows * 0.5 + std::sin(a) * p.ellipse.cx + std::cos(a) * p.ellipse.cy + p.shiftY;
    e.tilt += p.alpha;
    return registrationGreyImage(p.backgroundCols, p.backgroundRows, e);
}

double registrationAngleGap(double a, double b)
{
    // The circular distance between two angles: 350 and 10 differ by 340, so the gap is min(340,
    // 20) = 20.
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

// Each pair gets its own stack and window. Registering the last slice must recover the turn within
// 0.5 degrees and the shift within one pixel. It must store that result, show the same in the
// mediator, and send exactly one event.
TEST(VxRegistrationMediator, PrincipalAxesRegisterSyntheticPairs)
{
    const RegistrationPair pairs[] = {
        {"major axis turned across the row axis", 96, 88, 96, 88, {3, -2, 15, 6, 80}, 20, 4, -3},
        {"major axis turned back across the row axis",
         96,
         88,
         96,
         88,
         {-2, 3, 15, 6, 100},
         -20,
         -5,
         2},
        {"a small turn", 96, 88, 96, 88, {0, 0, 15, 6, 30}, 12, 2, 5},
        {"a negative turn", 96, 88, 96, 88, {2, 1, 15, 6, 40}, -30, -3, -4},
        {"on a larger background", 88, 80, 120, 110, {1, -1, 15, 6, 60}, 15, 6, -5},
    };
    ScriptedPrompter prompter;
    for (const RegistrationPair& p : pairs) {
        SCOPED_TRACE(p.name);
        RegistrationStack stack;
        stack.addSlice(registrationPairBackground(p));
        stack.addSlice(registrationPairForeground(p));
        std::vector<EventRecord> log;
        RecordingClient recorder("recorder", log);
        auto* window = new VxRegistrationWindow;
        window->getCanvas()->setScale(10);
        window->setStack(&stack.stack());
        VxRegistrationMediator& mediator = *window->getMediator();
        mediator.setLastSlice();
        mediator.registerCurrentSlice();

        const Registration& stored = stack.slice(1).getTransform();
        EXPECT_LE(registrationAngleGap(stored.getAngle(), p.alpha), 0.5) << stored.getAngle();
        EXPECT_LE(std::fabs(stored.getShiftX() - p.shiftX), 1.0) << stored.getShiftX();
        EXPECT_LE(std::fabs(stored.getShiftY() - p.shiftY), 1.0) << stored.getShiftY();
        EXPECT_TRUE(sameRegistration(mediator.getRegistration(), stored));
        int events = 0;
        for (const EventRecord& r : log)
            events += r.code == VxStackRegistrationEvent::Code;
        EXPECT_EQ(events, 1);
        // The window is deleted inside the iteration, before the stack it shows goes out of scope.
        delete window;
    }
}

// Each slice is registered against the slice before it, not against slice 0. Slice 3's ellipse is
// at (-1,4) against slice 2's (3,2), which gives a shift near (4,-2). Slice 2 matches slice 1,
// stays identity and sends no event, so two events result. Progress counts slices 2 to 4 of 4,
// because the first slice is the reference.
TEST_F(RegistrationMediatorTest, RegisterAllSlicesReportsEachSliceAndSendsAnEventPerChange)
{
    const RegistrationEllipse e{48, 44, 15, 6, 30};
    auto shifted = [&](double dx, double dy) {
        RegistrationEllipse m = e;
        m.cx += dx;
        m.cy += dy;
        return registrationGreyImage(96, 88, m);
    };
    stack.addSlice(shifted(0, 0));
    stack.addSlice(shifted(3, 2));
    stack.addSlice(shifted(3, 2)); // the same image: nothing changes
    stack.addSlice(shifted(-1, 4));
    open();
    ProgressRecorder progress;
    mediator().attach(&progress);
    log.clear();

    VxAutomaticRegistrationPanel& automatic = *window->getAutomaticPanel();
    // With the all-slices box checked, runClicked registers every slice rather than only the
    // current one.
    automatic.getAllSlicesCheckBox()->setChecked(true);
    automatic.runClicked();

    EXPECT_EQ(progress.events, (std::vector<std::string>{"startedRunning automatic registration...",
                                                         "2/4", "3/4", "4/4", "finished"}));
    EXPECT_EQ(registrationEvents(), 2);
    EXPECT_EQ(mediator().getCurrentSlice(), &stack.slice(3));
    EXPECT_NEAR(stack.slice(1).getTransform().getShiftX(), -3, 1);
    EXPECT_NEAR(stack.slice(1).getTransform().getShiftY(), -2, 1);
    EXPECT_TRUE(stack.slice(2).getTransform().isIdentity());
    EXPECT_NEAR(stack.slice(3).getTransform().getShiftX(), 4, 1);
    EXPECT_NEAR(stack.slice(3).getTransform().getShiftY(), -2, 1);
    EXPECT_FALSE(mediator().isBusy());
}

TEST_F(RegistrationMediatorTest, UnreadableAndMasslessSlicesAreReportedAndKeepTheirTransform)
{
    stack.addUniformSlices(2, 16, 12);
    // Slice 2 is all black, so registration finds no mass. The file of slice 3 is removed below,
    // so it cannot be read.
    stack.addSlice(registrationUniformImage(16, 12, 0)); // all black: no mass
    stack.addUniformSlices(1, 16, 12);
    stack.slice(2).setTransform(registrationOf(1, 1, 1.0f));
    stack.slice(3).setTransform(registrationOf(2, 2, 2.0f));
    std::filesystem::remove(stack.fileOf(3));
    open();

    struct Case {
        int slice;
        // Slice 2 prompts once, for the registration. Slice 3 prompts twice, once for the canvas's
        // failed load and once for the registration.
        int prompts; // the canvas's load and the registration
        const char* name;
    };
    const Case cases[] = {{2, 1, "\"s2\""}, {3, 2, "\"s3\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slice);
        // Answers are queued before the calls that raise the message boxes.
        for (int i = 0; i < c.prompts; ++i)
            prompter.answerButton(QMessageBox::Ok);
        const std::size_t before = prompter.requests().size();
        const Registration kept = stack.slice(c.slice).getTransform();
        mediator().setSlice(stack.slice(c.slice));
        mediator().registerCurrentSlice();
        ASSERT_EQ(prompter.requests().size(), before + c.prompts);
        const VxPromptRequest& box = prompter.last();
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_TRUE(box.plainText);
        EXPECT_TRUE(box.text.contains(QString::fromUtf8(c.name))) << box.text.toStdString();
        // A failed registration leaves the stored transform unchanged and the mediator and canvas
        // idle.
        EXPECT_TRUE(sameRegistration(stack.slice(c.slice).getTransform(), kept));
        EXPECT_FALSE(mediator().isBusy());
        EXPECT_FALSE(window->getCanvas()->isLoading());
    }
    EXPECT_EQ(window->getCanvas()->getForegroundImage(), nullptr);
    EXPECT_EQ(registrationEvents(), 0);

    // The window is still usable, and registering all slices stops at the massless one.
    prompter.answerButton(QMessageBox::Ok);
    mediator().registerAllSlices();
    EXPECT_EQ(mediator().getCurrentSlice(), &stack.slice(2));
    EXPECT_TRUE(sameRegistration(stack.slice(2).getTransform(), registrationOf(1, 1, 1.0f)));
    EXPECT_FALSE(mediator().isBusy());
    mediator().setSlice(stack.slice(1));
    // Selecting a readable slice loads an image again.
    EXPECT_NE(window->getCanvas()->getForegroundImage(), nullptr);
}

// Posts a click on the button at the first loading text, and records what the mediator and
// the canvas show on the texts that follow.
class RegistrationClickDuringLoad : public ProgressMonitor {
public:
    // Attached to the canvas as a progress monitor. The using declaration keeps the base class's
    // other subjectProgressed overloads visible.
    RegistrationClickDuringLoad(QPushButton* button, VxRegistrationMediator& mediator)
        : button_(button), mediator_(mediator)
    {
    }
    using ProgressMonitor::subjectProgressed;
    void subjectProgressed(const std::string& status) override
    {
        // Empty statuses are ignored, so the click is posted on the first status that has text.
        if (status.empty()) return;
        if (!posted) {
            posted = true;
            const QPoint p = button_->rect().center();
            // Posting instead of sending leaves the press and release queued until events are
            // processed.
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(
                    button_, new QMouseEvent(type, p, button_->mapToGlobal(p), Qt::LeftButton,
                                             type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                              : Qt::NoButton,
                                             Qt::NoModifier));
            slice = mediator_.getCurrentSlice();
            return;
        }
        // Handles the queued click while loading continues, then checks that the current slice has
        // not moved.
        QCoreApplication::processEvents();
        unchanged = unchanged && mediator_.getCurrentSlice() == slice;
    }
    bool posted = false;
    bool unchanged = true;
    StackSlice* slice = nullptr;

private:
    QPushButton* button_;
    VxRegistrationMediator& mediator_;
};

// Selecting slice 1 loads it and reports progress to the clicker. The Next click processed
// mid-load must leave the current slice where it is, and the load must still finish on slice 1.
// Only after loading and a final processEvents does a click move on to slice 2.
TEST_F(RegistrationMediatorTest, AClickDuringLoadingCannotStartAnotherLoad)
{
    stack.addUniformSlices(4, 24, 20);
    open();
    RegistrationClickDuringLoad clicker(window->getPanel()->findButton("Next"), mediator());
    window->getCanvas()->attach(&clicker);
    mediator().setSlice(stack.slice(1));
    window->getCanvas()->detach(&clicker);
    ASSERT_TRUE(clicker.posted);
    EXPECT_TRUE(clicker.unchanged);
    EXPECT_EQ(window->getCanvas()->getForegroundSlice(), &stack.slice(1));
    ASSERT_NE(window->getCanvas()->getForegroundImage(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(mediator().isBusy());

    // Once loading is over, a click goes through.
    window->getPanel()->findButton("Next")->click();
    EXPECT_EQ(mediator().getCurrentSlice(), &stack.slice(2));
}

} // namespace
} // namespace voxira
