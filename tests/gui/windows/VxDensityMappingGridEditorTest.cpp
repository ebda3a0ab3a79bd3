/*
 * Checks the grid editor. It takes a bounding box and a resolution and widens the box about its
 * centre to a whole number of steps. Three labels show the grid size, the input box and the
 * corrected box, and the editor announces the widened box. A stored grid can also be set, and its
 * step and box are shown as given.
 */
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QTest>

#include <string>
#include <vector>

#include "gui/windows/density/VxDensityMappingGridEditor.h"
#include "tests/gui/windows/DensityMapTestSupport.h"

using namespace voxira;
using voxira::testing::densityGrid;

namespace {

BoundingBox<float> gridEditorBox(const std::vector<double>& lo, const std::vector<double>& hi)
{
    return BoundingBox<float>(test::vectorOf<float>(lo), test::vectorOf<float>(hi));
}

// Always formats three axes, matching the three-dimensional boxes used here.
std::string gridEditorCorners(const BoundingBox<float>& b)
{
    std::string s;
    for (int i = 0; i < 3; ++i)
        s += QString::asprintf("%g..%g ", double(b.min()[i]), double(b.max()[i])).toStdString();
    return s;
}

// A shown editor that records the boxes it announces.
struct GridEditorFixture {
    GridEditorFixture()
    {
        QObject::connect(
            &editor, &VxDensityMappingGridEditor::boundingBoxChanged, &editor,
            [this](const BoundingBox<float>& b) { announced.push_back(gridEditorCorners(b)); });
        editor.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }
    // Joins the grid-size, input-box and corrected-box labels with " | ", so empty labels leave
    // only the separators.
    std::string labels() const
    {
        return editor.gridSizeLabel()->text().toStdString() + " | " +
               editor.boundingBoxLabel()->text().toStdString() + " | " +
               editor.correctedLabel()->text().toStdString();
    }
    VxDensityMappingGridEditor editor;
    std::vector<std::string> announced;
};

} // namespace

TEST(VxDensityMappingGridEditor, StartsAtTheOriginWithoutAGrid)
{
    GridEditorFixture f;
    EXPECT_EQ(f.editor.resolutionBox()->value(), 1);
    EXPECT_EQ(f.editor.resolutionBox()->minimum(), 0.1);
    EXPECT_EQ(f.editor.resolutionBox()->maximum(), 1000000);
    EXPECT_EQ(f.editor.resolutionBox()->singleStep(), 0.1);
    EXPECT_EQ(gridEditorCorners(f.editor.getBoundingBox()), "0..0 0..0 0..0 ");
    EXPECT_FALSE(f.editor.getGrid().isValid());
    // No box has been set yet, so all three labels are empty and nothing has been announced.
    EXPECT_EQ(f.labels(), " |  | ");
    EXPECT_TRUE(f.announced.empty());
}

TEST(VxDensityMappingGridEditor, WidensTheBoxToWholeSteps)
{
    struct Case {
        std::vector<double> lo, hi;
        double resolution;
        std::string labels, corners;
    };
    // Counts are the extents divided by the resolution and rounded up, and the corrected box is
    // counts times resolution, centred on the input box. For example, 10, 4 and 2.5 at step 3 give
    // 4, 2 and 1, and a box of 12 x 6 x 3, so x runs -1..11 and z -0.25..2.75. Extents that divide
    // exactly keep their box, and the zero box still fills the labels and announces once.
    const std::vector<Case> cases = {
        {{0, 0, 0},
         {10, 4, 2.5},
         3,
         "4 x 2 x 1 (8 nodes) | 10.0 x 4.0 x 2.5 | 12.0 x 6.0 x 3.0",
         "-1..11 -1..5 -0.25..2.75 "},
        {{0, 0, 0},
         {9, 6, 3},
         3,
         "3 x 2 x 1 (6 nodes) | 9.0 x 6.0 x 3.0 | 9.0 x 6.0 x 3.0",
         "0..9 0..6 0..3 "},
        {{0, 0, 0},
         {0.3f, 0.2f, 0.1f},
         0.1,
         "3 x 2 x 1 (6 nodes) | 0.3 x 0.2 x 0.1 | 0.3 x 0.2 x 0.1",
         ""},
        {{0, 0, 0},
         {0, 0, 0},
         1,
         "0 x 0 x 0 (0 nodes) | 0.0 x 0.0 x 0.0 | 0.0 x 0.0 x 0.0",
         "0..0 0..0 0..0 "},
    };
    for (const Case& c : cases) {
        GridEditorFixture f;
        f.editor.resolutionBox()->setValue(c.resolution);
        // The resolution is set before the box, and its announcements are cleared, so only the one
        // from setBoundingBox is counted.
        f.announced.clear();
        f.editor.setBoundingBox(gridEditorBox(c.lo, c.hi));
        EXPECT_EQ(f.labels(), c.labels) << c.resolution;
        ASSERT_EQ(f.announced.size(), 1u);
        // An empty expected corner string skips the corner check for that case.
        if (!c.corners.empty()) {
            EXPECT_EQ(f.announced[0], c.corners);
            EXPECT_EQ(gridEditorCorners(f.editor.getGrid().boundingBox()), c.corners);
        }
        // The input box keeps its corners.
        EXPECT_EQ(gridEditorCorners(f.editor.getBoundingBox()),
                  gridEditorCorners(gridEditorBox(c.lo, c.hi)));
    }
}

TEST(VxDensityMappingGridEditor, RecomputesOnlyWhenTheResolutionChanges)
{
    GridEditorFixture f;
    f.editor.setBoundingBox(gridEditorBox({0, 0, 0}, {10, 4, 2.5}));
    f.announced.clear();
    // 1 is already the value, so the spin box reports no change and nothing is recomputed.
    f.editor.resolutionBox()->setValue(1);
    EXPECT_TRUE(f.announced.empty());
    f.editor.resolutionBox()->selectAll();
    QTest::keyClicks(f.editor.resolutionBox(), "3");
    // Return commits the typed 3, which recomputes the grid and announces the widened box.
    QTest::keyClick(f.editor.resolutionBox(), Qt::Key_Return);
    ASSERT_FALSE(f.announced.empty());
    EXPECT_EQ(f.announced.back(), "-1..11 -1..5 -0.25..2.75 ");
    EXPECT_EQ(f.editor.gridSizeLabel()->text(), "4 x 2 x 1 (8 nodes)");
}

TEST(VxDensityMappingGridEditor, ShowsAStoredGridAsGiven)
{
    GridEditorFixture f;
    f.editor.setBoundingBox(gridEditorBox({0, 0, 0}, {10, 4, 2.5}));

    // A valid grid of step 2.5 whose box differs from the input box.
    const Grid<float> stored = densityGrid({1, 1, 1}, {6, 11, 3.5}, {2, 4, 1});
    f.editor.setGrid(stored);
    EXPECT_EQ(f.editor.resolutionBox()->value(), 2.5);
    EXPECT_EQ(gridEditorCorners(f.editor.getGrid().boundingBox()), "1..6 1..11 1..3.5 ");
    EXPECT_EQ(f.editor.getGrid().counts()[1], 4);
    // The corrected label shows the stored grid's extents, 5 x 10 x 2.5, while the input-box label
    // keeps the box set earlier.
    EXPECT_EQ(f.labels(), "2 x 4 x 1 (8 nodes) | 10.0 x 4.0 x 2.5 | 5.0 x 10.0 x 2.5");
    EXPECT_EQ(gridEditorCorners(f.editor.getBoundingBox()), "0..10 0..4 0..2.5 ");

    // An unset grid shows resolution 10 and clears the size and corrected labels, but not the
    // input-box label.
    f.editor.setGrid(Grid<float>());
    EXPECT_EQ(f.editor.resolutionBox()->value(), 10);
    EXPECT_FALSE(f.editor.getGrid().isValid());
    EXPECT_EQ(f.labels(), " | 10.0 x 4.0 x 2.5 | ");
}
