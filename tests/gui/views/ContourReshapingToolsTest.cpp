/*
 * Drives the slice editor's contour reshaping actions through their modal dialogs: change of
 * origin, resampling, Douglas-Peucker decimation and Fourier smoothing. For each it checks the
 * live preview, the final vertices, the item's place in its slice's list and the undo history.
 * ReshapingView shows one slice holding the reshaped item and a second contour. runReshaping
 * triggers an action and lets a ModalDialogDriver inspect and edit the dialog before clicking a
 * button. Warnings and errors are answered by a ScriptedPrompter. fourierExpected reruns the core
 * smoothing so that the dialog's result can be compared with it.
 */
#include <gtest/gtest.h>

#include <QSpinBox>
#include <QTest>

#include <string>

#include "core/analysis/FourierCurveSmoothing.h"
#include "core/foundation/Exception.h"
#include "core/geometry/Curve.h"
#include "gui/shell/QInputBox.h"
#include "gui/views/VxCurveResamplingDialog.h"
#include "gui/views/VxFourierDialog.h"
#include "gui/views/VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate.h"
#include "gui/views/VxSliceEditWidgetMediatorFourierDelegate.h"
#include "gui/views/VxSliceEditWidgetMediatorReoriginDelegate.h"
#include "gui/views/VxSliceEditWidgetMediatorResamplingDelegate.h"
#include "tests/gui/views/SliceEditTestSupport.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/ScriptedPrompter.h"

namespace voxira {
namespace {

using testing::ModalDialogDriver;
using testing::ScriptedPrompter;
using testing::SliceEditView;
using testing::ToolPoints;
using testing::toolsButton;
using testing::toolsVertices;
using M = VxSliceEditWidgetMediator;

// A view on one plain slice: the reshaped item first in its list, another contour after it.
struct ReshapingView : SliceEditView {
    // line puts the item in the lines list instead of the contours, for tools whose treatment of
    // the ends matters.
    explicit ReshapingView(const ToolPoints& points, bool line = false)
        : SliceEditView(0, QSize(160, 140))
    {
        // A uniform 64 x 64 image, 200 at every pixel, so that only the geometry matters.
        slice = addSlice(testing::toolsImage(64, 64, [](int, int) { return 200; }));
        item = addItem(line ? doc.lines : doc.contours, slice, points);
        // The second contour is added after the item, so position tells whether the item was taken
        // out of the list or put back at its end.
        other = addItem(doc.contours, slice, {{50, 50}, {60, 50}, {60, 60}});
        show(slice);
        select(item);
    }
    // Linear search of the slice's item list; -1 means the item is currently absent, as during a
    // preview that lifts it out.
    int position(const ModelItem* i) const
    {
        for (int k = 0; k < slice->getNumItems(); ++k)
            if (slice->getItem(k) == i) return k;
        return -1;
    }
    StackSlice* slice;
    ModelItem* item;
    ModelItem* other;
};

QSpinBox* reshapingSpinBox(QWidget* dialog, int index = 0)
{
    // index chooses among the dialog's input boxes in the order findChildren returns them; in the
    // Fourier dialog 0 is fidelity and 1 is descriptors.
    return dialog->findChildren<QInputBox*>()[index]->findChild<QSpinBox*>();
}

// Runs the action; the dialog sees the checks, then the button is pressed.
void runReshaping(ReshapingView& view, M::ActionIndex action, const char* button,
                  const std::function<void(QWidget*)>& inDialog)
{
    // The driver is created before the trigger so that it is in place when the modal dialog opens.
    ASSERT_TRUE(view.action(action)->isEnabled());
    ModalDialogDriver driver([&](QWidget* dialog) {
        inDialog(dialog);
        QTest::mouseClick(toolsButton(dialog, button), Qt::LeftButton);
    });
    view.action(action)->trigger();
}

TEST(ContourReshapingTools, ChangeOriginRotatesTheContourAndUndoes)
{
    // Five vertices, so the origin box ranges over the vertex indices 0 to 4 and starts at the
    // current origin 0.
    const ToolPoints square = {{10, 10}, {20, 10}, {25, 15}, {20, 20}, {10, 20}};
    ReshapingView view(square);
    runReshaping(view, M::ChangeOrigin, "OK", [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Contour reparameterization");
        QSpinBox* box = reshapingSpinBox(dialog);
        EXPECT_EQ(box->minimum(), 0);
        EXPECT_EQ(box->maximum(), 4);
        EXPECT_EQ(box->value(), 0);
        // Only the preview is drawn: the contour is out of its slice's list.
        EXPECT_EQ(view.position(view.item), -1);
        ModelItem* preview = view.canvas().getEditedItem();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(toolsVertices(*preview), square);
        EXPECT_TRUE(preview->getSelection().isFull());
        // Origin 2 rotates the list so that vertex (25,15) comes first, with the order otherwise
        // kept and the whole preview still selected.
        box->setValue(2);
        EXPECT_EQ(toolsVertices(*preview),
                  (ToolPoints{{25, 15}, {20, 20}, {10, 20}, {10, 10}, {20, 10}}));
        EXPECT_TRUE(preview->getSelection().isFull());
    });
    EXPECT_EQ(toolsVertices(*view.item),
              (ToolPoints{{25, 15}, {20, 20}, {10, 20}, {10, 10}, {20, 10}}));
    EXPECT_EQ(view.position(view.item), 1); // back, at the end of the list
    EXPECT_EQ(view.canvas().getEditedItem(), nullptr);
    ASSERT_TRUE(view.history().canUndo());
    // One undo restores the square and leaves nothing to undo, so the change was recorded as a
    // single step.
    view.history().undo();
    EXPECT_EQ(toolsVertices(*view.item), square);
    EXPECT_FALSE(view.history().canUndo());
}

TEST(ContourReshapingTools, ResamplesWithinTheContourLength)
{
    // A 10 x 10 square: 4 vertices, length 40.
    const ToolPoints square = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    ReshapingView view(square);
    runReshaping(view, M::Resample, "OK", [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Contour resampling");
        QSpinBox* box = reshapingSpinBox(dialog);
        // The count runs from 3 up to the contour's length in pixels, here 40, and starts at the
        // current vertex count.
        EXPECT_EQ(box->minimum(), 3);
        EXPECT_EQ(box->maximum(), 40);
        EXPECT_EQ(box->value(), 4);
        ModelItem* preview = view.canvas().getEditedItem();
        // 8 samples on a perimeter of 40 are 5 apart, landing on the four corners and the four
        // edge midpoints.
        box->setValue(8);
        EXPECT_EQ(
            toolsVertices(*preview),
            (ToolPoints{
                {10, 10}, {15, 10}, {20, 10}, {20, 15}, {20, 20}, {15, 20}, {10, 20}, {10, 15}}));
        EXPECT_TRUE(preview->getSelection().isFull());
    });
    EXPECT_EQ(view.item->getNumVertices(), 8);
    EXPECT_TRUE(view.history().canUndo());
}

TEST(ContourReshapingTools, ResamplingDropsRepeatedPixelsAndAcceptsItsOwnCount)
{
    // Worked case: a 20 x 10 rectangle has perimeter 60, so 4 samples are 15 apart. They are
    // (10,10), then (25,10) on the top edge; at 30 the path has run 20 along the top and 10 down
    // to (30,20); at 45 it is 15 back along the bottom, at (15,20).
    const struct {
        const char* name;
        ToolPoints contour;
        int asked; // 0: OK at once
        ToolPoints expected;
    } cases[] = {
        // Positions move along the contour: samples 15 apart on a 60-pixel rectangle.
        {"accepted at once",
         {{10, 10}, {30, 10}, {30, 20}, {10, 20}},
         0,
         {{10, 10}, {25, 10}, {30, 20}, {15, 20}}},
        // A diagonal run: more samples than distinct pixels.
        {"more samples than pixels", {{10, 10}, {16, 16}, {10, 16}}, 20, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReshapingView view(c.contour);
        int shown = 0;
        runReshaping(view, M::Resample, "OK", [&](QWidget* dialog) {
            if (c.asked) reshapingSpinBox(dialog)->setValue(c.asked);
            shown = view.canvas().getEditedItem()->getNumVertices();
        });
        const ToolPoints result = toolsVertices(*view.item);
        if (!c.expected.empty()) {
            EXPECT_EQ(result, c.expected);
        } else {
            // Samples rounding onto the same pixel are dropped, so the preview holds fewer
            // vertices than asked. The result matches the preview, and no two neighbouring
            // vertices are equal.
            EXPECT_LT(shown, c.asked);
            EXPECT_EQ(static_cast<int>(result.size()), shown);
            for (std::size_t i = 1; i < result.size(); ++i)
                EXPECT_NE(result[i], result[i - 1]);
        }
    }
}

TEST(ContourReshapingTools, RefusesResultsOfFewerThanThreeVertices)
{
    // Each case's value gives a result below 3 vertices: tolerance 100 collapses the 4 x 3
    // rectangle, and the folded contour loses its third sample to a repeated pixel.
    const struct {
        const char* name;
        M::ActionIndex action;
        ToolPoints contour;
        int value;
        const char* title;
        const char* text;
    } cases[] = {
        {"Douglas-Peucker on a small contour",
         M::DecimateDouglasPeucker,
         {{10, 10}, {14, 10}, {14, 13}, {10, 13}},
         100,
         "Douglas-Peucker decimation",
         "Cannot decimate to less than 3 vertices"},
        // Three samples of a folded contour: the third rounds onto the second's pixel.
        {"resampling a folded contour",
         M::Resample,
         {{10, 10}, {15, 10}, {11, 10}},
         3,
         "Contour resampling",
         "Cannot resample to less than 3 vertices"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReshapingView view(c.contour);
        ScriptedPrompter prompter;
        prompter.answerButton(QMessageBox::Ok);
        int shown = 0;
        // The preview already shows fewer than 3 vertices; the refusal only comes on OK, as one
        // warning, and the item and history stay unchanged.
        runReshaping(view, c.action, "OK", [&](QWidget* dialog) {
            reshapingSpinBox(dialog)->setValue(c.value);
            shown = view.canvas().getEditedItem()->getNumVertices();
        });
        EXPECT_LT(shown, 3);
        ASSERT_EQ(prompter.requests().size(), 1u);
        EXPECT_EQ(prompter.last().title, c.title);
        EXPECT_EQ(prompter.last().text, c.text);
        EXPECT_EQ(prompter.last().icon, QMessageBox::Warning);
        EXPECT_EQ(toolsVertices(*view.item), c.contour);
        EXPECT_FALSE(view.history().canUndo());
    }
}

TEST(ContourReshapingTools, DouglasPeuckerKeepsTheEndsOfALine)
{
    // (15,11) lies about 4 pixels from the segment (10,10)-(20,30), and (25,11) likewise from
    // (20,30)-(30,10). Tolerance 1 keeps both, tolerance 5 drops them, and the two ends and the
    // peak remain.
    const ToolPoints line = {{10, 10}, {15, 11}, {20, 30}, {25, 11}, {30, 10}};
    ReshapingView view(line, true);
    runReshaping(view, M::DecimateDouglasPeucker, "OK", [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Douglas-Peucker decimation");
        QSpinBox* box = reshapingSpinBox(dialog);
        EXPECT_EQ(box->minimum(), 0);
        EXPECT_EQ(box->maximum(), 100);
        EXPECT_EQ(box->value(), 1);
        // Tolerance 1 keeps every vertex of this line.
        EXPECT_EQ(toolsVertices(*view.canvas().getEditedItem()), line);
        box->setValue(5);
    });
    EXPECT_EQ(toolsVertices(*view.item), (ToolPoints{{10, 10}, {20, 30}, {30, 10}}));
}

// The expected result of the core smoothing on the contour.
ToolPoints fourierExpected(const ToolPoints& contour, int k, float* fidelity)
{
    Curve<int> curve(2, static_cast<int>(contour.size()), static_cast<int>(contour.size()), 10,
                     false);
    for (std::size_t i = 0; i < contour.size(); ++i) {
        curve.vertex(static_cast<int>(i))[0] = contour[i].first;
        curve.vertex(static_cast<int>(i))[1] = contour[i].second;
    }
    *fidelity = FourierCurveSmoothing<int>::smoothByNumDescriptors(curve, k);
    ToolPoints points;
    for (int i = 0; i < curve.size(); ++i)
        points.push_back({curve.vertex(i)[0], curve.vertex(i)[1]});
    return points;
}

TEST(ContourReshapingTools, FourierKeepsTheLowHarmonics)
{
    // A bumpy 40-vertex contour.
    ToolPoints contour = testing::toolsCircle(32, 32, 15, 40);
    // Shifting every third x by 2 pixels adds high-frequency bumps for the smoothing to remove.
    for (std::size_t i = 0; i < contour.size(); i += 3)
        contour[i].first += 2;
    const struct {
        const char* name;
        int descriptors; // 0: OK at once
    } cases[] = {{"5 descriptors", 5}, {"OK at once", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReshapingView view(contour);
        float fidelity = 0;
        const ToolPoints expected =
            fourierExpected(contour, c.descriptors ? c.descriptors : 20, &fidelity);
        runReshaping(view, M::SmoothFourier, "OK", [&](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Contour smoothing");
            // The contour stays drawn under the preview.
            EXPECT_EQ(view.position(view.item), 0);
            QSpinBox* fidelityBox = reshapingSpinBox(dialog, 0);
            QSpinBox* descriptorsBox = reshapingSpinBox(dialog, 1);
            EXPECT_EQ(descriptorsBox->maximum(), 20);
            EXPECT_EQ(descriptorsBox->value(), 20);
            if (c.descriptors) descriptorsBox->setValue(c.descriptors);
            // The fidelity box shows the fidelity as a percentage, truncated by the int
            // conversion.
            EXPECT_EQ(fidelityBox->value(), static_cast<int>(fidelity * 100.0f));
            EXPECT_EQ(toolsVertices(*view.canvas().getEditedItem()), expected);
        });
        EXPECT_EQ(toolsVertices(*view.item), expected);
        // Only the 5-descriptor case must actually change the contour.
        if (c.descriptors) {
            EXPECT_NE(expected, contour);
        }
        EXPECT_TRUE(view.history().canUndo());
    }
}

TEST(ContourReshapingTools, FourierFidelityChoosesTheDescriptors)
{
    ToolPoints contour = testing::toolsCircle(32, 32, 15, 40);
    for (std::size_t i = 0; i < contour.size(); i += 4)
        contour[i].second -= 3;
    Curve<int> curve(2, 40, 40, 10, false);
    for (int i = 0; i < 40; ++i) {
        curve.vertex(i)[0] = contour[i].first;
        curve.vertex(i)[1] = contour[i].second;
    }
    // Smooths this copy in place and returns the descriptor count for fidelity 0.9. Setting the
    // dialog's fidelity to 90 must choose the same count and give the same vertices.
    const int k = FourierCurveSmoothing<int>::smoothByFidelity(curve, 0.9f);
    ASSERT_GE(k, 1);
    ASSERT_LE(k, 20);
    ReshapingView view(contour);
    runReshaping(view, M::SmoothFourier, "OK", [&](QWidget* dialog) {
        reshapingSpinBox(dialog, 0)->setValue(90);
        EXPECT_EQ(reshapingSpinBox(dialog, 1)->value(), k);
    });
    ToolPoints expected;
    for (int i = 0; i < curve.size(); ++i)
        expected.push_back({curve.vertex(i)[0], curve.vertex(i)[1]});
    EXPECT_EQ(toolsVertices(*view.item), expected);
}

TEST(ContourReshapingTools, CancelKeepsTheVerticesAndPutsTheItemLast)
{
    const ToolPoints square = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    // Cancel must leave the vertices, history and preview as they were. Tools that lift the item
    // out of the list put it back at the end, position 1, while Fourier leaves it at position 0.
    for (M::ActionIndex action :
         {M::ChangeOrigin, M::Resample, M::DecimateDouglasPeucker, M::SmoothFourier}) {
        SCOPED_TRACE(static_cast<int>(action));
        ReshapingView view(square);
        runReshaping(view, action, "Cancel",
                     [&](QWidget* dialog) { reshapingSpinBox(dialog)->setValue(3); });
        EXPECT_EQ(toolsVertices(*view.item), square);
        EXPECT_EQ(view.position(view.item), action == M::SmoothFourier ? 0 : 1);
        EXPECT_FALSE(view.history().canUndo());
        EXPECT_EQ(view.canvas().getEditedItem(), nullptr);
    }
}

// A change of origin whose preview fails.
class ThrowingReoriginDelegate : public VxSliceEditWidgetMediatorReoriginDelegate {
public:
    using VxSliceEditWidgetMediatorReoriginDelegate::VxSliceEditWidgetMediatorReoriginDelegate;
    // Every origin preview throws, so activation, which previews, is expected to fail with this
    // error.
    void originChange(int) override { throwError<ValueError>("test", "preview failed"); }
};

TEST(ContourReshapingTools, AFailingPreviewLeavesTheItemInItsSlice)
{
    const ToolPoints square = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    ReshapingView view(square);
    // Created directly on the mediator instead of through an action, so the exception reaches the
    // test instead of a prompt.
    auto* tool = new ThrowingReoriginDelegate(&view.mediator());
    EXPECT_THROW(tool->activate(), ValueError);
    // After the failed activation the item is back in its slice's list, the tool is inactive and
    // no preview item remains.
    EXPECT_NE(view.position(view.item), -1);
    EXPECT_FALSE(tool->isActive());
    EXPECT_EQ(view.canvas().getEditedItem(), nullptr);
    EXPECT_EQ(toolsVertices(*view.item), square);

    // Through the action, a preview error is reported once and the last preview stays.
    ScriptedPrompter prompter;
    prompter.answerButton(QMessageBox::Ok);
    auto* resampling = view.mediator().findChild<VxSliceEditWidgetMediatorResamplingDelegate*>();
    runReshaping(view, M::Resample, "OK", [&](QWidget*) {
        const ToolPoints before = toolsVertices(*view.canvas().getEditedItem());
        // Two failing counts in a row: the preview must stay as it was, and only one critical box
        // is expected for both.
        resampling->numVerticesChange(0);
        resampling->numVerticesChange(-1);
        EXPECT_EQ(toolsVertices(*view.canvas().getEditedItem()), before);
    });
    ASSERT_EQ(prompter.requests().size(), 1u);
    EXPECT_EQ(prompter.last().icon, QMessageBox::Critical);
    EXPECT_NE(view.position(view.item), -1);
}

} // namespace
} // namespace voxira
