/*
 * Checks the editor that picks a stored or default density mapping configuration and edits its
 * method, per-method options and grid. The fixture adds one stored Poisson configuration and a
 * bounding box before showing the editor, so item 0 of the configuration choice is the default and
 * item 1 is "stored". Choosing a method shows the kernel or kd-tree sub-editor. The grid editor
 * keeps the box and resolution across method changes.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

#include <string>
#include <vector>

#include "gui/windows/density/VxDensityMappingConfigEditor.h"
#include "gui/windows/density/VxDensityMappingConfigEditorKdTree.h"
#include "gui/windows/density/VxDensityMappingConfigEditorKernel.h"
#include "gui/windows/density/VxDensityMappingGridEditor.h"
#include "tests/gui/editing/StackDialogsTestSupport.h"
#include "tests/gui/windows/DensityMapTestSupport.h"

using namespace voxira;
using voxira::testing::chooseItem;
using voxira::testing::densityGrid;

namespace {

// A shown editor with a box of extents 10 x 4 x 2.5 and one stored Poisson configuration,
// "stored", with k 5 and a grid of step 2.5.
struct ConfigEditorFixture {
    ConfigEditorFixture()
    {
        VxDensityMappingConfig stored;
        stored.setName("stored");
        stored.setMethod(VxDensityMappingConfig::Poisson);
        stored.setK(5);
        stored.setGrid(storedGrid);
        // The stored configuration is added before the box is set, so the fixture box is what the
        // grid editor sizes at the start.
        editor.addConfig(stored);
        editor.setBoundingBox(BoundingBox<float>(test::vectorOf<float>({0, 0, 0}),
                                                 test::vectorOf<float>({10, 4, 2.5})));
        editor.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }
    // "K" and "T" for the visible optional editors.
    std::string visibleEditors() const
    {
        return std::string(editor.kernelEditor()->isVisible() ? "K" : "-") +
               (editor.kdTreeEditor()->isVisible() ? "T" : "-");
    }
    // Step 2.5 on every axis: the extents 5, 10 and 2.5 divided by the counts 2, 4 and 1.
    const Grid<float> storedGrid = densityGrid({1, 1, 1}, {6, 11, 3.5}, {2, 4, 1});
    VxDensityMappingConfigEditor editor;
};

} // namespace

TEST(VxDensityMappingConfigEditor, StartsWithTheDefaultHistogram)
{
    VxDensityMappingConfigEditor editor;
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    ASSERT_EQ(editor.configChoice()->count(), 1);
    EXPECT_EQ(editor.configChoice()->currentText(), "Default");
    ASSERT_EQ(editor.methodChoice()->count(), 3);
    EXPECT_EQ(editor.methodChoice()->itemText(0), "Histogram");
    EXPECT_EQ(editor.methodChoice()->itemText(1), "Kernel");
    EXPECT_EQ(editor.methodChoice()->itemText(2), "Poisson");
    EXPECT_FALSE(editor.kernelEditor()->isVisible());
    EXPECT_FALSE(editor.kdTreeEditor()->isVisible());
    const VxDensityMappingConfig config = editor.getConfig();
    EXPECT_EQ(config.getName(), "Density map");
    // Method 0 is Histogram; an unset grid and k 1 are the defaults.
    EXPECT_EQ(config.getMethod(), 0);
    EXPECT_FALSE(config.getGrid().isValid());
    EXPECT_EQ(config.getK(), 1);

    const QStringList kernels = {"Gaussian", "Uniform", "Epanechnikov", "Biweight"};
    ASSERT_EQ(editor.kernelEditor()->kernelChoice()->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(editor.kernelEditor()->kernelChoice()->itemText(i), kernels[i]);
    EXPECT_EQ(editor.kernelEditor()->bandwidthBox()->minimum(), 1);
    EXPECT_EQ(editor.kernelEditor()->bandwidthBox()->maximum(), 20);
    EXPECT_EQ(editor.kdTreeEditor()->rankBox()->maximum(), 20);
}

TEST(VxDensityMappingConfigEditor, MethodsShowTheirEditorAndLeaveTheGrid)
{
    struct Case {
        int method;
        const char* visible;
    };
    const std::vector<Case> cases = {{1, "K-"}, {2, "-T"}, {0, "--"}};
    ConfigEditorFixture f;
    const QString size = f.editor.gridEditor()->gridSizeLabel()->text();
    // At the starting resolution 1, the extents 10, 4 and 2.5 round up to counts 10, 4 and 3, and
    // 10 x 4 x 3 gives 120 nodes.
    EXPECT_EQ(size, "10 x 4 x 3 (120 nodes)");
    for (const Case& c : cases) {
        chooseItem(f.editor.methodChoice(), c.method);
        EXPECT_EQ(f.visibleEditors(), c.visible) << c.method;
        EXPECT_EQ(f.editor.getConfig().getMethod(), c.method);
        // The grid label is the same after every method switch, so choosing a method never resizes
        // the grid.
        EXPECT_EQ(f.editor.gridEditor()->gridSizeLabel()->text(), size);
    }
}

TEST(VxDensityMappingConfigEditor, ConfiguresAsAStoredMapOrTheDefault)
{
    ConfigEditorFixture f;
    chooseItem(f.editor.methodChoice(), 2);
    // The rank is edited before the stored configuration is chosen.
    f.editor.kdTreeEditor()->rankBox()->setValue(3);

    chooseItem(f.editor.configChoice(), 1);
    EXPECT_EQ(f.editor.methodChoice()->currentText(), "Poisson");
    EXPECT_EQ(f.visibleEditors(), "-T");
    // The rank stays at 3, the value typed earlier, rather than the stored 5, while the method and
    // grid come from the stored configuration.
    EXPECT_EQ(f.editor.kdTreeEditor()->getK(), 3);
    EXPECT_EQ(f.editor.gridEditor()->getResolution(), 2.5f);
    const VxDensityMappingConfig config = f.editor.getConfig();
    EXPECT_EQ(config.getMethod(), 2);
    EXPECT_EQ(config.getK(), 3);
    // The returned grid is the stored one, with box max y 11 and 4 counts, not one rebuilt from
    // the fixture box.
    EXPECT_EQ(config.getGrid().boundingBox().max()[1], 11);
    EXPECT_EQ(config.getGrid().counts()[1], 4);

    chooseItem(f.editor.configChoice(), 0);
    EXPECT_EQ(f.editor.methodChoice()->currentText(), "Histogram");
    EXPECT_EQ(f.visibleEditors(), "--");
    // Choosing the default shows resolution 10, empties both grid labels and leaves the grid
    // unset.
    EXPECT_EQ(f.editor.gridEditor()->resolutionBox()->value(), 10);
    EXPECT_TRUE(f.editor.gridEditor()->gridSizeLabel()->text().isEmpty());
    EXPECT_TRUE(f.editor.gridEditor()->correctedLabel()->text().isEmpty());
    EXPECT_FALSE(f.editor.getConfig().getGrid().isValid());
}

TEST(VxDensityMappingConfigEditor, RelaysTheWidenedBoxAndReadsForeignItemsAsDefault)
{
    ConfigEditorFixture f;
    std::vector<float> maxX;
    QObject::connect(&f.editor, &VxDensityMappingConfigEditor::boundingBoxChanged, &f.editor,
                     [&maxX](const BoundingBox<float>& b) { maxX.push_back(b.max()[0]); });
    // At resolution 3 the x extent 10 needs 4 steps, 12 wide and centred on 5, so the relayed box
    // reaches 11.
    f.editor.gridEditor()->resolutionBox()->setValue(3);
    EXPECT_EQ(maxX, std::vector<float>{11});

    // An item whose data, 42, matches no stored configuration; choosing it resets the method and
    // resolution just as the default item does.
    f.editor.configChoice()->addItem("foreign", 42);
    chooseItem(f.editor.methodChoice(), 1);
    chooseItem(f.editor.configChoice(), 2);
    EXPECT_EQ(f.editor.methodChoice()->currentIndex(), 0);
    EXPECT_EQ(f.editor.gridEditor()->resolutionBox()->value(), 10);
}
