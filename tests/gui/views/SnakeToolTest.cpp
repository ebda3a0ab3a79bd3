/*
 * Tests the snake tool of the slice edit mediator through its action, its parameters dialog and
 * its prompts. SnakeProbeDelegate overrides the per-slice step to record which slices a run visits
 * and the contour each starts from. By default it fakes the fit; it can also only load the image
 * or swap in a collapsing start. SnakeDialogAnswer fills in the modal parameters dialog, and its
 * afterOk callback queues timers that the event loop fires while the run is going, so tests can
 * look at the actions or cancel partway. ScriptedPrompter answers the nSlices prompt and the error
 * boxes, and each test ends by checking the items, the undo history and that the view is back at
 * rest.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/editing/VxSnakeConfig.h"
#include "gui/editing/VxSnakeConfigDialog.h"
#include "gui/editing/VxSnakeConfigEditor.h"
#include "gui/views/VxSliceEditWidgetMediatorSnakeDelegate.h"
#include "tests/gui/views/SliceEditTestSupport.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/ScriptedPrompter.h"

namespace voxira {
namespace {

using testing::ModalDialogDriver;
using testing::ScriptedPrompter;
using testing::SliceEditView;
using testing::ToolPoints;
using testing::toolsVertices;
using M = VxSliceEditWidgetMediator;

// Records the slices a run visits and the contour each starts from. In fake mode the slice
// is not fitted: the contour's first x becomes 1000 + the slice's index, so that a
// propagated start shows where it came from.
class SnakeProbeDelegate : public VxSliceEditWidgetMediatorSnakeDelegate {
public:
    using VxSliceEditWidgetMediatorSnakeDelegate::VxSliceEditWidgetMediatorSnakeDelegate;

    // Calls the base loader and then stores the size it produced, so a test can check the reduced
    // image. At scale 2, 513x401 becomes 256x200.
    void loadImage(StackSlice& slice) override
    {
        VxSliceEditWidgetMediatorSnakeDelegate::loadImage(slice);
        imageRows = getImage().getRows();
        imageCols = getImage().getCols();
    }
    void runOnSlice(StackSlice& slice, Curve<float>& contour) override
    {
        // The slice's position in its stack. The order and the fake result are both keyed by this
        // index.
        const int index = slice.getStack()->getSliceIndex(&slice);
        order.push_back(index);
        // Holds the x of the first vertex. In the propagation case a value of 1005 here shows that
        // the slice started from slice 5's faked result.
        starts.push_back(contour.vertex(0)[0]);
        // Only the first visited slice's start is kept, which is the one the scale-two test
        // compares with the halved source.
        if (firstContour.empty())
            for (int i = 0; i < contour.size(); ++i)
                firstContour.push_back({contour.vertex(i)[0], contour.vertex(i)[1]});
        // Loads the image without fitting, so a test can read the pixels the tool sees.
        if (loadOnly) {
            loadImage(slice);
            return;
        }
        if (fake) {
            // Only the first vertex changes. For example, slice 5 leaves 1005 as the contour's
            // first x.
            contour.vertex(0)[0] = static_cast<float>(1000 + index);
            return;
        }
        // The default of -1 matches no slice, so the real snake runs on the given contour.
        if (index == tinyStartSlice) {
            // A start of a few pixels on a blank image: the snake shrinks and collapses.
            Curve<float> tiny(2, 3, 3, 10, false);
            const float points[3][2] = {{30, 30}, {32, 30}, {31, 32}};
            for (int i = 0; i < 3; ++i)
                for (int c = 0; c < 2; ++c)
                    tiny.vertex(i)[c] = points[i][c];
            // The tiny triangle goes to the real run in place of the given contour, which stays as
            // it came in.
            VxSliceEditWidgetMediatorSnakeDelegate::runOnSlice(slice, tiny);
            return;
        }
        VxSliceEditWidgetMediatorSnakeDelegate::runOnSlice(slice, contour);
    }

    // The default fakes the fit. Tests that need a real fitted item must clear it first.
    bool fake = true;
    bool loadOnly = false;
    int tinyStartSlice = -1;
    std::vector<int> order;
    std::vector<float> starts;
    std::vector<std::pair<float, float>> firstContour;
    int imageRows = -1;
    int imageCols = -1;
};

// A default-built choice clicks OK and keeps the shown scale. It still unticks all-slices and
// propagation, because both boxes are always set.
struct SnakeDialogChoice {
    bool ok = true;
    int scale = 0; // 0: as shown
    bool allSlices = false;
    bool propagation = false;
};

// Answers the parameters dialog; then runs the callback, whose timers fire during the run.
class SnakeDialogAnswer {
public:
    // The lambda captures the choice and both callbacks by value, so the driver can use them after
    // the constructor's arguments are gone.
    explicit SnakeDialogAnswer(SnakeDialogChoice choice,
                               std::function<void(VxSnakeConfigEditor*)> seen = {},
                               std::function<void()> afterOk = {})
        : driver_([=](QWidget* modal) {
              auto* dialog = dynamic_cast<VxSnakeConfigDialog*>(modal);
              // On failure this returns from the lambda only, leaving the dialog unanswered.
              ASSERT_NE(dialog, nullptr);
              VxSnakeConfigEditor* editor = dialog->getEditor();
              // Runs before any box is changed, so it reads the values the dialog opened with.
              if (seen) seen(editor);
              if (choice.scale) editor->scaleBox()->setValue(choice.scale);
              editor->allSlicesBox()->setChecked(choice.allSlices);
              editor->propagationBox()->setChecked(choice.propagation);
              // Called only on OK and before the click, so any zero-delay timers it queues fire
              // from the event loop during the run, not before it.
              if (choice.ok && afterOk) afterOk();
              QTest::mouseClick(testing::toolsButton(dialog, choice.ok ? "OK" : "Cancel"),
                                Qt::LeftButton);
          })
    {
    }

private:
    ModalDialogDriver driver_;
};

// Distance of a vertex from the centre. For example, (67, 68) about (64, 64) gives 5.
double snakeRadius(const std::pair<int, int>& p, double cx, double cy)
{
    return std::hypot(p.first - cx, p.second - cy);
}

// One disc slice (or several) and a circle around the disc on the first, selected.
struct SnakeView : SliceEditView {
    // With the defaults, each slice is 128x128 with a disc of radius 30 about (64, 64). The disc
    // has grey 40 inside and 220 outside. The source is a 24-point circle of radius 42 on slice 0.
    explicit SnakeView(int slices = 1, int cols = 128, int rows = 128, int radius = 30)
        : SliceEditView(0, QSize(160, 140)), cx(cols / 2), cy(rows / 2), discRadius(radius)
    {
        for (int i = 0; i < slices; ++i)
            addSlice(testing::toolsImage(cols, rows, testing::toolsDisc(cx, cy, radius, 40, 220)));
        source = addItem(doc.contours, doc.stack->getSlice(0),
                         testing::toolsCircle(cx, cy, radius * 1.4, 24));
        show(doc.stack->getSlice(0));
        select(source);
    }
    // Created on the first call; later calls return the same probe.
    SnakeProbeDelegate* probe()
    {
        if (!probe_) probe_ = new SnakeProbeDelegate(&mediator());
        return probe_;
    }
    VxSliceEditWidgetMediatorSnakeDelegate* tool() { return mediator().getSnakeDelegate(); }
    // Every vertex of the item lies near the disc's edge.
    void expectOnTheEdge(const ModelItem& item, double tolerance)
    {
        const ToolPoints vertices = toolsVertices(item);
        ASSERT_GE(vertices.size(), 3u);
        for (const auto& v : vertices)
            EXPECT_NEAR(snakeRadius(v, cx, cy), discRadius, tolerance)
                << v.first << ", " << v.second;
    }
    // Checks that the run has ended and handed everything back: no active tool, READY mode, no
    // override cursor, no open history step and no edited item.
    void expectAtRest()
    {
        EXPECT_FALSE(tool()->isActive());
        EXPECT_EQ(modeText(), "READY");
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(history().isStepOpen());
        EXPECT_EQ(canvas().getEditedItem(), nullptr);
    }

    int cx, cy, discRadius;
    ModelItem* source;
    SnakeProbeDelegate* probe_ = nullptr;
};

// The run goes through the action. The afterOk timer samples the action states and the mode text
// while the snake is running.
TEST(SnakeTool, FitsTheDiscAndUndoes)
{
    SnakeView view;
    QSignalSpy lock(&view.mediator(), &M::lockRequested);
    bool cancelEnabled = false, deleteEnabled = true, snakeEnabled = true;
    QString modeDuringRun;
    SnakeDialogAnswer answer(
        {},
        [](VxSnakeConfigEditor* editor) {
            // A model without parameters of its own.
            EXPECT_DOUBLE_EQ(editor->alphaBox()->value(), 1.0);
            EXPECT_DOUBLE_EQ(editor->thresholdBox()->value(), 7.0);
            EXPECT_DOUBLE_EQ(editor->regMaxBox()->value(), 2.5);
            EXPECT_EQ(editor->scaleBox()->value(), 1);
        },
        [&] {
            QTimer::singleShot(0, [&] {
                cancelEnabled = view.action(M::Cancel)->isEnabled();
                deleteEnabled = view.action(M::Delete)->isEnabled();
                snakeEnabled = view.action(M::RunSnake)->isEnabled();
                modeDuringRun = view.modeText();
            });
        });
    view.action(M::RunSnake)->trigger();

    StackSlice* slice = view.doc.stack->getSlice(0);
    // The source plus one fitted contour in the same model.
    ASSERT_EQ(slice->getNumItems(), 2);
    const ModelItem* fitted = slice->getItem(1);
    EXPECT_EQ(fitted->getModel(), view.doc.contours);
    view.expectOnTheEdge(*fitted, 3.0);
    view.expectAtRest();
    // The run kept every action but "Cancel" off, and gave them back.
    EXPECT_TRUE(cancelEnabled);
    EXPECT_FALSE(deleteEnabled);
    EXPECT_FALSE(snakeEnabled);
    EXPECT_EQ(modeDuringRun, "SNAKE");
    EXPECT_TRUE(view.action(M::RunSnake)->isEnabled());
    EXPECT_TRUE(view.action(M::Delete)->isEnabled());
    // Exactly two lock requests: one that locks at the start and one that unlocks at the end.
    ASSERT_EQ(lock.size(), 2);
    EXPECT_TRUE(lock[0][0].toBool());
    EXPECT_FALSE(lock[1][0].toBool());

    // The model now carries the parameters, with the run's search range and Reg. min.
    ASSERT_TRUE(view.doc.contours->hasSnakeConfig());
    EXPECT_EQ(view.doc.contours->getSnakeConfig()->getSearchRange(), 50);
    EXPECT_FLOAT_EQ(view.doc.contours->getSnakeConfig()->getRegMin(), 1.25f);
    // The threshold is the one the dialog showed.
    EXPECT_FLOAT_EQ(view.doc.contours->getSnakeConfig()->getThreshold(), 7.0f);

    ASSERT_TRUE(view.history().canUndo());
    // One undo removes the fitted item and leaves nothing more to undo, so the whole run is a
    // single history step.
    view.history().undo();
    EXPECT_EQ(slice->getNumItems(), 1);
    EXPECT_FALSE(view.history().canUndo());
}

TEST(SnakeTool, CancelDuringARunLeavesNothing)
{
    SnakeView view;
    SnakeDialogAnswer answer(
        {}, {}, [&] { QTimer::singleShot(0, [&] { view.action(M::Cancel)->trigger(); }); });
    view.action(M::RunSnake)->trigger();
    EXPECT_EQ(view.doc.stack->getSlice(0)->getNumItems(), 1);
    EXPECT_FALSE(view.history().canUndo());
    view.expectAtRest();
}

// Two ways to stop early. Cancelling the dialog means no prompt is asked. Clicking OK with all
// slices ticked asks for nSlices, and that prompt is cancelled.
TEST(SnakeTool, EndsWithNothingWhenAPromptIsCancelled)
{
    const struct {
        const char* name;
        SnakeDialogChoice choice;
        bool nSlicesAsked;
    } cases[] = {
        {"dialog cancelled", {false, 0, false, false}, false},
        {"nSlices cancelled", {true, 0, true, false}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SnakeView view(2, 32, 32, 8);
        ScriptedPrompter prompter;
        // A cancel answer is queued only when the nSlices prompt is expected.
        if (c.nSlicesAsked) prompter.answerCancel();
        {
            SnakeDialogAnswer answer(c.choice);
            view.action(M::RunSnake)->trigger();
        }
        if (c.nSlicesAsked) {
            ASSERT_EQ(prompter.requests().size(), 1u);
            const VxPromptRequest& r = prompter.last();
            EXPECT_EQ(r.kind, VxPromptRequest::Kind::Integer);
            EXPECT_EQ(r.title, "nSlices");
            EXPECT_EQ(r.text, "nSlices");
            // The prompt offers 10 within 0 to 100.
            EXPECT_EQ(r.intValue, 10);
            EXPECT_EQ(r.intMinimum, 0);
            EXPECT_EQ(r.intMaximum, 100);
            EXPECT_EQ(r.parent, nullptr);
        }
        EXPECT_EQ(view.doc.stack->getSlice(0)->getNumItems(), 1);
        EXPECT_EQ(view.doc.stack->getSlice(1)->getNumItems(), 0);
        EXPECT_FALSE(view.history().canUndo());
        // Accepting the dialog stores the parameters on the model even when the later prompt is
        // cancelled.
        EXPECT_EQ(view.doc.contours->hasSnakeConfig(), c.choice.ok);
        view.expectAtRest();
    }
}

// The run goes down from the chosen slice first and then up from it, at most nSlices each way, and
// 0 means every slice. With propagation, slice 5 with nSlices 2 visits 5, 4, 3, 6, 7. Slice 4
// starts from 1005 and slice 3 from 1004, while slice 6 starts from the source again and slice 7
// from 1006.
TEST(SnakeTool, VisitsTheSlicesInSweepOrder)
{
    const struct {
        const char* name;
        int slice, nSlices;
        bool propagation;
        std::vector<int> order;
        std::vector<float> starts; // -1: the source contour
    } cases[] = {
        {"nSlices 3 on slice 1", 1, 3, false, {1, 0, 2, 3, 4}, {-1, -1, -1, -1, -1}},
        {"nSlices 0 on slice 4",
         4,
         0,
         false,
         {4, 3, 2, 1, 0, 5, 6, 7, 8, 9},
         {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"propagation on slice 5", 5, 2, true, {5, 4, 3, 6, 7}, {-1, 1005, 1004, -1, 1006}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SliceEditView view{0, QSize(160, 140)};
        for (int i = 0; i < 10; ++i)
            view.addSlice(testing::toolsImage(16, 16, [](int, int) { return 100; }));
        StackSlice* slice = view.doc.stack->getSlice(c.slice);
        // The source's first x is 3, which is why every -1 in the table becomes 3.
        ModelItem* source = view.addItem(view.doc.contours, slice, {{3, 3}, {12, 3}, {12, 12}});
        view.show(slice);
        view.select(source);
        auto* probe = new SnakeProbeDelegate(&view.mediator());
        ScriptedPrompter prompter;
        prompter.answerInt(c.nSlices);
        {
            SnakeDialogAnswer answer({true, 0, true, c.propagation});
            // Starts the run on the probe directly instead of through the action.
            probe->activate();
        }
        EXPECT_EQ(probe->order, c.order);
        std::vector<float> starts = c.starts;
        for (float& s : starts)
            if (s < 0) s = 3.0f;
        EXPECT_EQ(probe->starts, starts);
        EXPECT_FALSE(probe->isActive());
    }
}

// A run on every slice keeps a progress dialog up whose Cancel answers between slices.
TEST(SnakeTool, CancelInTheProgressDialogStopsARunOnEverySlice)
{
    SliceEditView view{0, QSize(160, 140)};
    for (int i = 0; i < 10; ++i)
        view.addSlice(testing::toolsImage(16, 16, [](int, int) { return 100; }));
    StackSlice* slice = view.doc.stack->getSlice(0);
    ModelItem* source = view.addItem(view.doc.contours, slice, {{3, 3}, {12, 3}, {12, 12}});
    view.show(slice);
    view.select(source);
    auto* probe = new SnakeProbeDelegate(&view.mediator());
    ScriptedPrompter prompter;
    prompter.answerInt(0);
    QString label;
    QTimer canceller;
    canceller.setInterval(0);
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(w);
            if (!progress || !progress->isVisible()) continue;
            canceller.stop();
            label = progress->labelText();
            QTest::mouseClick(testing::toolsButton(progress, "Cancel"), Qt::LeftButton);
            return;
        }
    });
    {
        SnakeDialogAnswer answer({true, 0, true, false}, {}, [&] { canceller.start(); });
        probe->activate();
    }
    // The timer only stops itself once it has found a dialog.
    EXPECT_FALSE(canceller.isActive()) << "no progress dialog was seen";
    EXPECT_TRUE(label.startsWith("Running snake on slice ")) << label.toStdString();
    // Fewer than the stack's ten slices were visited before the cancel took effect.
    EXPECT_LT(probe->order.size(), 10u);
    EXPECT_FALSE(probe->isActive());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QProgressDialog*>(w) && w->isVisible());
}

// A 513x401 slice with a disc of radius 60, run for real at scale 2.
TEST(SnakeTool, RunsOnTheReducedImageAtScaleTwo)
{
    SnakeView view(1, 513, 401, 60);
    SnakeProbeDelegate* probe = view.probe();
    probe->fake = false;
    {
        SnakeDialogAnswer answer({true, 2, false, false});
        probe->activate();
    }
    // Integer halving: 513 becomes 256 and 401 becomes 200.
    EXPECT_EQ(probe->imageCols, 256);
    EXPECT_EQ(probe->imageRows, 200);
    // The start is the source halved, as floats.
    const ToolPoints source = toolsVertices(*view.source);
    ASSERT_EQ(probe->firstContour.size(), source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        EXPECT_FLOAT_EQ(probe->firstContour[i].first, source[i].first / 2.0f);
        EXPECT_FLOAT_EQ(probe->firstContour[i].second, source[i].second / 2.0f);
    }
    // The result is back at full size.
    StackSlice* slice = view.doc.stack->getSlice(0);
    ASSERT_EQ(slice->getNumItems(), 2);
    // The tolerance is wider than at scale 1, because the fit was made on the halved image.
    view.expectOnTheEdge(*slice->getItem(1), 5.0);
}

// The image is built with a disc of radius 5 about (16, 16), grey 40 inside and 220 outside, as a
// one-colour image.
TEST(SnakeTool, ReadsTheChannelOfAOneColourImage)
{
    SliceEditView view{0, QSize(160, 140)};
    const auto disc = testing::toolsDisc(16, 16, 5, 40, 220);
    StackSlice* slice = view.addSlice(testing::toolsImage(32, 32, disc, 24, 1));
    ModelItem* source = view.addItem(view.doc.contours, slice, {{3, 3}, {28, 3}, {28, 28}});
    view.show(slice);
    view.select(source);
    auto* probe = new SnakeProbeDelegate(&view.mediator());
    probe->loadOnly = true;
    {
        SnakeDialogAnswer answer({});
        probe->activate();
    }
    // The centre sample comes from the disc and the corner from the background.
    EXPECT_FLOAT_EQ(probe->getImage()(16, 16), 40.0f);
    EXPECT_FLOAT_EQ(probe->getImage()(2, 2), 220.0f);
}

TEST(SnakeTool, AnUnreadableImageAbortsTheRun)
{
    SnakeView view(1, 32, 32, 8);
    // Deleting slice 0's image file makes its image unreadable for the run.
    std::remove(view.doc.dir.file("t0.tif").c_str());
    ScriptedPrompter prompter;
    // Answers the critical error box that the failed run raises.
    prompter.answerButton(QMessageBox::Ok);
    {
        SnakeDialogAnswer answer({});
        view.action(M::RunSnake)->trigger();
    }
    ASSERT_EQ(prompter.requests().size(), 1u);
    EXPECT_EQ(prompter.last().title, "Snake");
    EXPECT_EQ(prompter.last().icon, QMessageBox::Critical);
    EXPECT_EQ(view.doc.stack->getSlice(0)->getNumItems(), 1);
    EXPECT_FALSE(view.history().canUndo());
    view.expectAtRest();
    // A later run can open its step.
    EXPECT_NO_THROW(view.history().openStep());
    view.history().closeStep();
}

// A circle of radius 17 about (32, 32) on the first slice, shown and selected, and a probe
// that runs the real snake.
SnakeProbeDelegate* snakeRealProbe(SliceEditView& view)
{
    ModelItem* source = view.addItem(view.doc.contours, view.doc.stack->getSlice(0),
                                     testing::toolsCircle(32, 32, 17, 16));
    view.show(view.doc.stack->getSlice(0));
    view.select(source);
    auto* probe = new SnakeProbeDelegate(&view.mediator());
    probe->fake = false;
    return probe;
}

// Slices 0 and 2 hold a disc of radius 12, and slice 1 is flat. The tiny start forced on slice 1
// collapses there.
TEST(SnakeTool, ASliceWhereTheSnakeCollapsesGetsNoItem)
{
    SliceEditView view{0, QSize(160, 140)};
    const auto disc = testing::toolsDisc(32, 32, 12, 40, 220);
    view.addSlice(testing::toolsImage(64, 64, disc));
    view.addSlice(testing::toolsImage(64, 64, [](int, int) { return 220; }));
    view.addSlice(testing::toolsImage(64, 64, disc));
    auto* probe = snakeRealProbe(view);
    probe->tinyStartSlice = 1;
    ScriptedPrompter prompter; // no box in the multi-slice mode
    prompter.answerInt(0);
    {
        SnakeDialogAnswer answer({true, 0, true, false});
        probe->activate();
    }
    EXPECT_EQ(probe->order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(view.doc.stack->getSlice(0)->getNumItems(), 2);
    EXPECT_EQ(view.doc.stack->getSlice(1)->getNumItems(), 0);
    // Slice 2 had no source, so its single item is the fitted one.
    EXPECT_EQ(view.doc.stack->getSlice(2)->getNumItems(), 1);
    // One undo removes the fits on both slices, so the multi-slice run is one step.
    view.history().undo();
    EXPECT_EQ(view.doc.stack->getSlice(0)->getNumItems(), 1);
    EXPECT_EQ(view.doc.stack->getSlice(2)->getNumItems(), 0);
}

// On a single slice, a collapse raises an error box instead of silently adding nothing.
TEST(SnakeTool, ACollapseOnTheOnlySliceIsReported)
{
    SliceEditView view{0, QSize(160, 140)};
    view.addSlice(testing::toolsImage(64, 64, [](int, int) { return 220; }));
    auto* probe = snakeRealProbe(view);
    probe->tinyStartSlice = 0;
    ScriptedPrompter prompter;
    prompter.answerButton(QMessageBox::Ok);
    {
        SnakeDialogAnswer answer({});
        probe->activate();
    }
    ASSERT_EQ(prompter.requests().size(), 1u);
    EXPECT_EQ(prompter.last().title, "Snake");
    EXPECT_EQ(prompter.last().icon, QMessageBox::Critical);
    EXPECT_EQ(prompter.last().text, "The snake has aborted. Suggestions:\n"
                                    "- change the original contour;\n"
                                    "- change the snake parameters.");
    EXPECT_EQ(view.doc.stack->getSlice(0)->getNumItems(), 1);
    EXPECT_FALSE(view.history().canUndo());
    EXPECT_FALSE(probe->isActive());
    EXPECT_EQ(view.canvas().getEditedItem(), nullptr);
}

} // namespace
} // namespace voxira
