// Every window and dialog of the workbench opened on the example stack (at xvfb-run's default
// screen of 1280 x 1024), checked through the widgets' geometry: no title, label, button or
// field is cut, elided or covered. A picture of each window is kept under the build tree.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>

#include "gui/editing/VxModelDialog.h"
#include "gui/editing/VxModelExchangeDialog.h"
#include "gui/editing/VxModelFilterDialog.h"
#include "gui/editing/VxNewStackDialog.h"
#include "gui/editing/VxSnakeConfigDialog.h"
#include "gui/editing/VxStackAnnotationDialog.h"
#include "gui/editing/VxStackPropertiesDialog.h"
#include "gui/root/VxRootStatusBar.h"
#include "gui/shell/DialogPlacement.h"
#include "gui/shell/VxPrompter.h"
#include "gui/views/VxCurveResamplingDialog.h"
#include "gui/views/VxFourierDialog.h"
#include "gui/views/VxOverviewWidget.h"
#include "gui/views/VxSliceEditWidgetStatusBar.h"
#include "gui/windows/analysis/VxAnalysisWindow.h"
#include "gui/windows/density/VxDensityMapViewDialog.h"
#include "gui/windows/density/VxDensityMappingDialog.h"
#include "gui/windows/fusion/VxFusionConfigDialog.h"
#include "gui/windows/fusion/VxFusionWindow.h"
#include "gui/windows/registration/VxRegistrationWindow.h"
#include "gui/windows/rendering/VxRenderingWindow.h"
#include "gui/windows/spots/VxSpotExtractionConfigDialog.h"
#include "gui/windows/viewer/ViewerCanvasGL.h"
#include "gui/windows/viewer/ViewerPosePanel.h"
#include "gui/windows/viewer/VxCreateVideoDialog.h"
#include "tests/support/LayoutInspection.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/RootWindowFixture.h"
#include "tests/support/TopLevelWindows.h"

using namespace voxira;
using voxira::testing::layoutFaults;
using voxira::testing::ModalDialogDriver;
using voxira::testing::rootMenuEntry;
using voxira::testing::topLevelWindowsOf;
using A = voxira::VxRootMediator;

namespace {

// VOXIRA_EXAMPLES_DIR is a build-time macro, so the path is fixed when the tests are built.
const std::string exampleStack = std::string(VOXIRA_EXAMPLES_DIR) + "/cell.sdf";

// Puts each fault on its own indented line in the failure message. An empty list gives an empty
// string.
std::string joined(const std::vector<std::string>& faults)
{
    std::string text;
    for (const std::string& f : faults)
        text += "\n  " + f;
    return text;
}

// Shows the window as a user meets it, expects it whole and keeps its picture.
void expectWhole(QWidget* window, const QString& picture, const QWidget* skipped = nullptr)
{
    ASSERT_NE(window, nullptr) << picture.toStdString();
    // A window its command has already shown is not shown again.
    if (!window->isVisible()) window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << picture.toStdString();
    // Lets pending layout and paint events run, so the geometry measured next is the one a user
    // would see.
    QCoreApplication::processEvents();
    // The widget passed as `skipped` is left out of the inspection.
    const std::vector<std::string> faults = layoutFaults(window, skipped);
    EXPECT_TRUE(faults.empty()) << picture.toStdString() << " (" << window->width() << " x "
                                << window->height() << "):" << joined(faults);
    // Saves the picture under VOXIRA_SCREENSHOT_DIR. A failed save fails the test but not the
    // layout check.
    EXPECT_TRUE(voxira::testing::saveScreenshot(window, picture, VOXIRA_SCREENSHOT_DIR));
}

// The example stack open in a root window of the default size, the dialog watcher installed
// as the workbench installs it.
class WindowGeometryTest : public voxira::testing::RootWindowFixture {
protected:
    WindowGeometryTest()
    {
        // Installed before the root window exists, so every dialog opened in the test is placed as
        // in the workbench. The destructor uninstalls it so that later tests are unaffected.
        DialogPlacement::install();
        root = new VxRootWindow;
        root->openStack(exampleStack);
        // Lets the work that openStack posted run before any test measures the window.
        QCoreApplication::processEvents();
    }
    ~WindowGeometryTest() override { DialogPlacement::uninstall(); }

    QAction* action(A::Action a) const { return root->getMediator()->getAction(a); }

    // Triggers a root window command that runs a modal dialog and inspects the dialog.
    void expectModalWhole(QAction* command, const QString& picture)
    {
        ASSERT_NE(command, nullptr) << picture.toStdString();
        ASSERT_TRUE(command->isEnabled()) << picture.toStdString();
        // The driver's callback receives the modal dialog once it is shown. Closing the dialog
        // ends its exec(), so trigger() below returns.
        ModalDialogDriver driver([&](QWidget* dialog) {
            expectWhole(dialog, picture);
            dialog->close();
        });
        command->trigger();
        // handled() stays false when the command opened no modal dialog at all.
        EXPECT_TRUE(driver.handled()) << picture.toStdString();
    }

    VxRootWindow* root = nullptr;
};

} // namespace

TEST_F(WindowGeometryTest, RunsOnTheDefaultScreenOfXvfbRun)
{
    // The figures of the other tests are those of this screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Records the screen size in the test report even when the test is skipped.
    RecordProperty("screen",
                   std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
    // The expected sizes in these tests hold for a 1280 x 1024 screen, so any other screen skips
    // the test instead of failing it.
    if (screen.size() != QSize(1280, 1024))
        GTEST_SKIP() << "screen is " << screen.width() << " x " << screen.height();
    EXPECT_EQ(root->size(), root->defaultSize());
}

TEST_F(WindowGeometryTest, RootWindowShowsItsWholeToolBarAndStatusBarAtItsDefaultSize)
{
    // The slice fields fill in once the image has been served; their layout follows with the
    // next layout pass.
    const VxSliceEditWidgetStatusBar* fields = root->getStatusBar()->getSliceEditWidgetStatusBar();
    // The status bar's fields are filled only once the image is served. Waiting for the size text,
    // then flushing the layout requests, makes the inspection see the final layout.
    ASSERT_TRUE(QTest::qWaitFor([fields] { return !fields->getSizeText().isEmpty(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    expectWhole(root, "root-window");
    QToolBar* toolBar = root->getToolBar();
    EXPECT_GE(toolBar->width(), toolBar->sizeHint().width());
    for (QAction* a : toolBar->actions()) {
        if (a->isSeparator()) continue;
        // Each action other than a separator must have its own widget on the bar.
        EXPECT_NE(toolBar->widgetForAction(a), nullptr) << a->text().toStdString();
    }
    // Two thirds of the desktop unless the tool bar needs more.
    const QSize third = QGuiApplication::primaryScreen()->virtualGeometry().size() * 2 / 3;
    EXPECT_EQ(root->height(), root->defaultSize().height());
    EXPECT_GE(root->width(), std::min(third.width(), toolBar->sizeHint().width()) - 1);
}

TEST_F(WindowGeometryTest, ToolWindowsOfTheRootWindowShowWhole)
{
    action(A::ShowOverview)->trigger();
    expectWhole(root->getMediator()->getOverview(), "overview");

    action(A::Register)->trigger();
    // Each command must open exactly one window of its kind.
    const auto registration = topLevelWindowsOf<VxRegistrationWindow>();
    ASSERT_EQ(registration.size(), 1u);
    expectWhole(registration.front(), "registration-window");

    action(A::Reconstruct)->trigger();
    const auto rendering = topLevelWindowsOf<VxRenderingWindow>();
    ASSERT_EQ(rendering.size(), 1u);
    expectWhole(rendering.front(), "rendering-window");

    action(A::RunAnalysis)->trigger();
    const auto analysis = topLevelWindowsOf<VxAnalysisWindow>();
    ASSERT_EQ(analysis.size(), 1u);
    expectWhole(analysis.front(), "analysis-window");

    // Closes the tool windows opened above, leaving the root window and the overview.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != root && w->isVisible() && w != root->getMediator()->getOverview()) w->close();
}

TEST_F(WindowGeometryTest, FusionWindowGivesItsViewTheSpaceThePanelsLeave)
{
    auto* window = new VxFusionWindow;
    expectWhole(window, "fusion-window");
    auto* canvas = window->findChild<ViewerCanvasGL*>();
    auto* pose = window->findChild<ViewerPosePanel*>();
    auto* tabs = window->findChild<QTabWidget*>();
    ASSERT_TRUE(canvas && pose && tabs);
    // The panels keep their own widths; the row's margins and spacing take 20 px.
    EXPECT_EQ(tabs->width(), tabs->sizeHint().width());
    // The fixed 20 px assumes the row's current margins and spacing. Changing them changes this
    // figure.
    EXPECT_EQ(canvas->width(), window->width() - pose->width() - tabs->width() - 20);
    // By default the window is wide enough for a view two thirds as wide as the window is high.
    EXPECT_GE(canvas->width(), window->defaultSize().height() * 2 / 3);
    window->close();
}

TEST_F(WindowGeometryTest, DialogsOfTheRootWindowShowWhole)
{
    // Each root window command that runs a modal dialog, with the name its picture is saved under.
    const std::vector<std::pair<A::Action, const char*>> commands = {
        {A::NewStack, "new-stack-dialog"},
        {A::EditModels, "model-dialog"},
        {A::StackProperties, "stack-properties-dialog"},
        {A::SliceProperties, "slice-properties-dialog"},
        {A::AnnotateStack, "stack-annotation-dialog"},
        {A::FilterModels, "model-filter-dialog"},
        {A::FindSpots, "find-spots-dialog"},
    };
    for (const auto& [command, picture] : commands)
        expectModalWhole(action(command), QString::fromLatin1(picture));
    // The About box is reached through the Help menu, not through a mediator action.
    expectModalWhole(rootMenuEntry(*root, "Help", "About Voxira"), "about-box");
}

TEST_F(WindowGeometryTest, DialogsAreAtLeastAsWideAsTheirTitles)
{
    using Factory = std::function<QDialog*()>;
    const auto input = [](const char* title, const char* label) {
        VxPromptRequest request;
        request.kind = VxPromptRequest::Kind::Integer;
        request.title = QString::fromLatin1(title);
        request.text = QString::fromLatin1(label);
        // release() hands ownership to the unique_ptr made in the loop below.
        return VxPrompter::buildInputDialog(request).release();
    };
    const std::vector<std::pair<const char*, Factory>> dialogs = {
        {"snake-parameters", [] { return new VxSnakeConfigDialog; }},
        {"automatic-thresholding",
         [&] { return input("Automatic thresholding", "Enter smoothing level:"); }},
        {"spot-extraction-threshold",
         [&] { return input("Spot extraction", "Minimum: 0\nMaximum: 255\n\nThreshold:"); }},
        {"find-spots", [] { return new VxSpotExtractionConfigDialog; }},
        {"contour-smoothing", [] { return new VxFourierDialog(nullptr); }},
        {"contour-resampling",
         [] { return new VxCurveResamplingDialog(nullptr, "Contour resampling", "Vertices"); }},
        {"douglas-peucker",
         [] {
             return new VxCurveResamplingDialog(nullptr, "Douglas-Peucker decimation",
                                                "Tolerance (pixels)");
         }},
        {"model-transfer", [] { return new VxModelExchangeDialog; }},
        {"density-mapping", [] { return new VxDensityMappingDialog; }},
        {"density-map-view", [] { return new VxDensityMapViewDialog; }},
        {"spatial-normalization", [] { return new VxFusionConfigDialog; }},
        {"create-video", [] { return new VxCreateVideoDialog; }},
    };
    for (const auto& [picture, make] : dialogs) {
        std::unique_ptr<QDialog> dialog(make());
        expectWhole(dialog.get(), QString::fromLatin1(picture));
        // titleWidth is the width DialogPlacement needs to show the title whole. A dialog narrower
        // than it would cut its title.
        EXPECT_GE(dialog->width(), DialogPlacement::titleWidth(dialog.get())) << picture;
    }
}

TEST_F(WindowGeometryTest, ADialogRetitledWhileShownGrowsToItsNewTitle)
{
    VxSnakeConfigDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // A longer title set while the dialog is shown must widen the dialog to fit it.
    dialog.setWindowTitle("Snake parameters of the membrane model in section 3 of 6");
    EXPECT_GE(dialog.width(), DialogPlacement::titleWidth(&dialog));
}

TEST_F(WindowGeometryTest, AModalDialogComesUpAboveTheOverview)
{
    action(A::ShowOverview)->trigger();
    VxOverviewWidget* overview = root->getMediator()->getOverview();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(overview));
    // The overview stays on top, so a modal dialog without the same hint could open behind it.
    ASSERT_TRUE(overview->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    bool above = false;
    ModalDialogDriver driver([&](QWidget* dialog) {
        // windowHandle() can be null, in which case `above` stays false.
        above = dialog->windowHandle() &&
                dialog->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
        dialog->close();
    });
    action(A::StackProperties)->trigger();
    EXPECT_TRUE(driver.handled());
    EXPECT_TRUE(above);
    // The overview keeps its own flags.
    EXPECT_TRUE(overview->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(WindowGeometryTest, DensityMappingSaysWhyOkIsDisabled)
{
    VxDensityMappingDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    ASSERT_TRUE(dialog.okReason()->isVisible());
    // With no point-set model chosen, OK is disabled and the label says why.
    EXPECT_EQ(dialog.okReason()->text(), "Choose at least one point-set model");
    // Beside the button, on its row.
    const QRect reason = dialog.okReason()->geometry();
    const QRect ok = dialog.okButton()->geometry();
    EXPECT_LT(reason.right(), ok.left());
    // The two vertical spans overlap, which puts the label on the button's row.
    EXPECT_TRUE(reason.top() < ok.bottom() && ok.top() < reason.bottom());
}
