/*
 * Drives the fusion configuration dialog's structure table through its two resampling
 * computations: from a row's width and height to its error, through the error button over selected
 * rows, and from an error typed into the error column to width and height. Each test opens stacks
 * built in code, shows the dialog with every stack selected, and compares what the dialog stores
 * with errors recomputed by fusionShapesOf and fusionErrorAt from the same shapes. The cases cover
 * the maximum over shapes, rows with errors already computed, the search's stopping rules and
 * ties, the limits on curves and size, the warning for an unreachable request and the restored
 * values after a failure. The base fixture clears the dialog's settings keys around each test.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "core/stack/StackSlice.h"
#include "gui/windows/fusion/VxFusionConfigDialog.h"
#include "gui/windows/fusion/VxFusionConfigDialogMediator.h"
#include "gui/windows/fusion/VxFusionConfigDialogStructurePanel.h"
#include "tests/gui/windows/FusionConfigTestSupport.h"
#include "tests/support/ScriptedPrompter.h"

using namespace voxira;
using voxira::testing::FusionConfigSettingsTest;
using voxira::testing::fusionErrorAt;
using voxira::testing::FusionModelSpec;
using voxira::testing::fusionShapeError;
using voxira::testing::fusionShapesOf;
using voxira::testing::openFusionStack;
using voxira::testing::OpenStacks;
using voxira::testing::ScriptedPrompter;
using voxira::testing::selectFusionRows;
using voxira::testing::selectFusionStacks;
using voxira::testing::typeIntoFusionCell;

namespace {

using ResamplingShapes = std::vector<std::unique_ptr<CurveStack<float>>>;

// A shown dialog over open stacks, all of them selected.
struct ResamplingFixture {
    // Stacks are named stack0, stack1 and so on in the order given, each with five sections
    // spacing apart; once the window is exposed, every row of the stack list is selected, one
    // selection signal per row.
    explicit ResamplingFixture(const std::vector<std::vector<FusionModelSpec>>& stackModels,
                               float spacing = 2.0f)
    {
        int k = 0;
        for (const auto& models : stackModels) {
            const std::string name = "stack" + std::to_string(k++);
            stacks.push_back(openFusionStack(open, name.c_str(), models, spacing));
        }
        dialog = std::make_unique<VxFusionConfigDialog>();
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        std::vector<int> rows;
        for (int i = 0; i < static_cast<int>(stacks.size()); ++i)
            rows.push_back(i);
        selectFusionStacks(*dialog->stackList(), rows);
    }
    VxFusionConfigDialogStructurePanel* panel() const { return dialog->structurePanel(); }
    VxFusionStructureTable* table() const { return panel()->table(); }
    // The table holds a pointer to the record, so a change made through this reference changes the
    // dialog's own record.
    VxFusionSurfaceStructure<float>& structure(int row) const { return *table()->structureAt(row); }
    ResamplingShapes shapes(const char* name = "cell") const
    {
        return fusionShapesOf(stacks, name);
    }
    // Column 3 is the error; nine significant digits carry the float's exact value through the
    // text, so the dialog searches for the very error the test computed.
    void requestError(int row, float error)
    {
        typeIntoFusionCell(*table(), row, 3, QString::number(error, 'g', 9));
    }
    // Whole rows are selected before the click, and the error button computes errors from the
    // width and height the rows hold.
    void computeSelected(const std::vector<int>& rows)
    {
        selectFusionRows(*table(), rows);
        QTest::mouseClick(panel()->errorButton(), Qt::LeftButton);
    }
    std::string values(int row) const
    {
        const auto& s = structure(row);
        return std::to_string(s.getWidth()) + "x" + std::to_string(s.getHeight());
    }

    OpenStacks open;
    std::vector<VxStack*> stacks;
    std::unique_ptr<VxFusionConfigDialog> dialog;
};

// Ellipses of 24 vertices on all five sections; the nucleus has 12 vertices on sections 1 to 3;
// the flat cell lies on section 2 alone, so its depth is 0.
const FusionModelSpec resamplingCell{"cell"};
const FusionModelSpec resamplingNucleus{"nucleus", Primitive::Polygon, {1, 2, 3}, 12};
const FusionModelSpec resamplingFlatCell{"cell", Primitive::Polygon, {2}, 24};

class FusionResamplingTest : public FusionConfigSettingsTest {};

TEST_F(FusionResamplingTest, TheErrorOfValuesIsTheLargestOfAllShapes)
{
    // The two cells differ in vertex count, 24 and 16, so the expected error is a maximum over
    // unlike shapes.
    ResamplingFixture f(
        {{resamplingCell}, {FusionModelSpec{"cell", Primitive::Polygon, {0, 1, 2, 3, 4}, 16}}});
    // Column 1 takes the number of curves and column 2 the size, here 4 and 10.
    typeIntoFusionCell(*f.table(), 0, 1, "4");
    typeIntoFusionCell(*f.table(), 0, 2, "10");
    f.computeSelected({0});

    const ResamplingShapes shapes = f.shapes();
    ASSERT_EQ(shapes.size(), 2u);
    float expected = 0;
    for (const auto& shape : shapes)
        expected = std::max(expected, fusionShapeError(*shape, 4, 10));
    // A positive expectation rules out a match where both sides stayed 0.
    EXPECT_GT(expected, 0.0f);
    EXPECT_EQ(f.structure(0).getError(), expected);
    EXPECT_EQ(f.values(0), "4x10");
    // The table shows the stored error with six significant digits; afterwards the button is
    // disabled and no override cursor is left.
    EXPECT_EQ(f.table()->item(0, 3)->text(), QString::number(expected, 'g', 6));
    EXPECT_FALSE(f.panel()->errorButton()->isEnabled());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(FusionResamplingTest, ComputingTheSelectionSkipsComputedErrors)
{
    ResamplingFixture f({{resamplingCell, resamplingNucleus}, {resamplingCell, resamplingNucleus}});
    // The cell row is given an error already, 123, and the panel is told of it; the nucleus row
    // has none.
    f.structure(0).setError(123);
    f.panel()->updateStructure(f.structure(0));
    f.computeSelected({0, 1});
    EXPECT_EQ(f.structure(0).getError(), 123.0f);
    const ResamplingShapes nuclei = f.shapes("nucleus");
    // The expectation uses 3 curves of 12, the values the nucleus row holds when the button is
    // clicked.
    float expected = 0;
    for (const auto& shape : nuclei)
        expected = std::max(expected, fusionShapeError(*shape, 3, 12));
    EXPECT_EQ(f.structure(1).getError(), expected);
}

TEST_F(FusionResamplingTest, TheSearchEndsAtOnceOnAnExactMatch)
{
    ResamplingFixture f({{resamplingCell}, {resamplingCell}});
    const ResamplingShapes shapes = f.shapes();
    // The search starts at 24 vertices, within the request, and tries 13 first.
    const auto at13 = fusionErrorAt(shapes, 13);
    // Precondition: the error at 24 is no larger than at 13, so a request equal to the error at 13
    // is met at both and 13 is a valid first try.
    ASSERT_LE(fusionErrorAt(shapes, 24).error, at13.error);
    f.requestError(0, at13.error);
    // The width must be the curves fusionCurvesFor gives for size 13, and the stored error the one
    // at 13.
    EXPECT_EQ(f.values(0), std::to_string(at13.curves) + "x13");
    EXPECT_EQ(f.structure(0).getError(), at13.error);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(FusionResamplingTest, StoresTheValuesFoundWithTheErrorTheyMake)
{
    ResamplingFixture f({{resamplingCell}, {resamplingCell}});
    const ResamplingShapes shapes = f.shapes();
    // Half again the error at size 24 is reachable, so the search ends at some size within 3..24;
    // width and error are then recomputed here for that size alone and must match what was stored.
    f.requestError(0, fusionErrorAt(shapes, 24).error * 1.5f);
    const int size = f.structure(0).getHeight();
    ASSERT_GE(size, 3);
    ASSERT_LE(size, 24);
    const auto found = fusionErrorAt(shapes, size);
    EXPECT_EQ(f.structure(0).getWidth(), found.curves);
    EXPECT_EQ(f.structure(0).getError(), found.error);
    EXPECT_EQ(f.table()->item(0, 1)->text(), QString::number(found.curves));
    EXPECT_EQ(f.table()->item(0, 2)->text(), QString::number(size));
    EXPECT_EQ(f.table()->item(0, 3)->text(), QString::number(found.error, 'g', 6));
}

TEST_F(FusionResamplingTest, OnATieTheSmallerSizeWins)
{
    // Single points on every section, one of them off the axis: each size makes the same
    // error, larger than any error of the ellipses of the second stack.
    FusionModelSpec points{"cell", Primitive::Polygon, {0, 1, 2, 3, 4}, 1};
    ResamplingFixture f({{points}, {resamplingCell}});
    ModelItem* middle = f.stacks[0]->getModel(0)->getItem(2);
    // The middle section's single point moves to (110, 40), farther out than the other sections'
    // points at x 60 to 68.
    middle->setVertices(test::verticesOf({{110, 40}}));
    const ResamplingShapes shapes = f.shapes();
    const auto at3 = fusionErrorAt(shapes, 3);
    // Precondition: sizes 3 and 4 give equal errors; asking for twice that error must keep the
    // smaller size, with 2 curves.
    ASSERT_EQ(fusionErrorAt(shapes, 4).error, at3.error);
    f.requestError(0, at3.error * 2);
    EXPECT_EQ(f.values(0), "2x3");
    EXPECT_EQ(f.structure(0).getError(), at3.error);
}

TEST_F(FusionResamplingTest, AFlatShapeGetsTwoCurves)
{
    ResamplingFixture f({{resamplingFlatCell}, {resamplingFlatCell}});
    // The flat row holds 2 curves before any request.
    EXPECT_EQ(f.values(0), "2x24");
    const ResamplingShapes shapes = f.shapes();
    f.requestError(0, fusionErrorAt(shapes, 24).error * 2);
    // After the search the width stays 2, as zero depth gives fusionCurvesFor its lower bound.
    EXPECT_EQ(f.structure(0).getWidth(), 2);
}

TEST_F(FusionResamplingTest, TheCurvesStayWithinTheTableLimit)
{
    // Sections 10000 apart: depth over spacing asks for thousands of curves.
    ResamplingFixture f({{resamplingCell}, {resamplingCell}}, 10000.0f);
    const ResamplingShapes shapes = f.shapes();
    const auto at24 = fusionErrorAt(shapes, 24);
    // Depth 40000 over a vertex spacing of a few pixels is far above 1000, so the clamp in
    // fusionCurvesFor gives 1000, and the dialog's width must match.
    EXPECT_EQ(at24.curves, 1000);
    f.requestError(0, at24.error * 1.5f);
    EXPECT_EQ(f.structure(0).getWidth(), 1000);
    EXPECT_EQ(f.structure(0).getError(), fusionErrorAt(shapes, f.structure(0).getHeight()).error);
}

TEST_F(FusionResamplingTest, AnUnreachableRequestStopsAtTheTableLimitWithAWarning)
{
    ResamplingFixture f({{resamplingFlatCell}, {resamplingFlatCell}});
    const ResamplingShapes shapes = f.shapes();
    const auto at1000 = fusionErrorAt(shapes, 1000);
    // Precondition: even 1000 vertices leave an error above 1e-6, so the request cannot be met.
    ASSERT_GT(at1000.error, 1e-6f);
    ScriptedPrompter prompter;
    // The prompter answers the expected warning with Ok, so the request returns without a user.
    prompter.answerButton(QMessageBox::Ok);
    f.requestError(0, 1e-6f);
    // The search stops at size 1000 with 2 curves and stores the error it makes there.
    EXPECT_EQ(f.values(0), "2x1000");
    EXPECT_EQ(f.structure(0).getError(), at1000.error);
    ASSERT_EQ(prompter.requests().size(), 1u);
    EXPECT_EQ(prompter.last().icon, QMessageBox::Warning);
    EXPECT_EQ(prompter.last().title, "Resampling error");
    EXPECT_EQ(prompter.last().text,
              "The requested error cannot be reached with at most 1000 vertices per curve.");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(FusionResamplingTest, AFailedComputationPutsTheDiscoveredValuesBack)
{
    ResamplingFixture f({{resamplingCell}, {resamplingCell}});
    // A section without an image source cannot be placed: the reconstruction refuses it.
    auto* bare = new StackSlice;
    bare->setStack(f.stacks[1]);
    f.stacks[1]->addSlice(bare);
    // Both directions of the computation run against the same stack with its bare section.
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"error from values",
         [&] {
             typeIntoFusionCell(*f.table(), 0, 1, "6");
             f.computeSelected({0});
         }},
        {"values from an error", [&] { f.requestError(0, 0.5f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new prompter per case, so each case counts its own messages from zero.
        ScriptedPrompter prompter;
        prompter.answerButton(QMessageBox::Ok);
        c.act();
        ASSERT_EQ(prompter.requests().size(), 1u);
        EXPECT_EQ(prompter.last().icon, QMessageBox::Critical);
        EXPECT_FALSE(prompter.last().text.isEmpty());
        // After the critical message the row shows its earlier 5x24 again, undoing even the 6
        // typed into the width in the first case, and the error is back at -1, shown as an empty
        // cell.
        EXPECT_EQ(f.values(0), "5x24");
        EXPECT_EQ(f.structure(0).getError(), -1.0f);
        EXPECT_EQ(f.table()->item(0, 1)->text(), "5");
        EXPECT_EQ(f.table()->item(0, 3)->text(), "");
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

} // namespace
