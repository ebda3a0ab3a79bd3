/*
 * Checks the density mapping dialog. The dialog lists a fusion result's shapes in a point-set
 * table and a closed-surface table. It builds a grid from the box of the selected point sets
 * through its configuration editor, and enables OK only when that grid suits the chosen method.
 * The fixture registers six shapes through viewer painters and records every bounding box the
 * dialog announces. The tests cover table contents, OK enabling, the returned configuration, and
 * the size and position kept in QSettings.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry/QuadMesh.h"
#include "core/geometry/TriMesh.h"
#include "core/geometry/VertexStack.h"
#include "core/gl/VertexStackPainterGL.h"
#include "gui/windows/density/VxDensityMappingConfigEditor.h"
#include "gui/windows/density/VxDensityMappingDialog.h"
#include "gui/windows/density/VxDensityMappingGridEditor.h"
#include "gui/windows/viewer/VxFusionWindowShapeTable.h"
#include "tests/gui/editing/StackDialogsTestSupport.h"
#include "tests/gui/windows/DensityMapTestSupport.h"
#include "tests/gui/windows/FusionConfigTestSupport.h"

using namespace voxira;
using voxira::testing::chooseItem;
using voxira::testing::selectFusionRows;

namespace {

// Formats each axis of a box as "min..max " with %g, so 0 prints as 0 and 2.5 as 2.5.
std::string mappingDialogCorners(const BoundingBox<float>& b)
{
    std::string s;
    for (int i = 0; i < b.dimension(); ++i)
        s += QString::asprintf("%g..%g ", double(b.min()[i]), double(b.max()[i])).toStdString();
    return s;
}

// A fusion result of six shapes, each with its painters: vertex sets "p1" (box (0, 0, 0) to
// (1, 1, 1)) and "p2" (box (-1, 2, 0) to (0, 3, 5)), an empty vertex stack "stack", a closed
// quad mesh "skin", an open quad mesh "sheet" and a triangle mesh "tri"; and a shown dialog
// holding them. Settings keys of the dialog are cleared first.
struct MappingDialogFixture {
    MappingDialogFixture()
    {
        // Clears the stored geometry, so a size or position saved by an earlier test cannot change
        // this dialog.
        QSettings().remove("densityMappingDialog");
        add(sets.add("p1", {{0, 0, 0}, {1, 1, 1}}));
        // The corners are given out of order; the box spans (-1, 2, 0) to (0, 3, 5).
        add(sets.add("p2", {{-1, 2, 5}, {0, 3, 0}}));
        stack.setName("stack");
        add(&stack);
        skin.setName("skin");
        add(&skin);
        sheet.setName("sheet");
        add(&sheet);
        tri.setName("tri");
        add(&tri);
        // Connected before the painters are set and the dialog is shown, so no announcement made
        // from then on is missed.
        QObject::connect(
            &dialog, &VxDensityMappingDialog::boundingBoxChanged, &dialog,
            [this](const BoundingBox<float>& b) { boxes.push_back(mappingDialogCorners(b)); });
        dialog.setShapePainters(viewers.viewerPainters());
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    void add(Shape<float>* shape)
    {
        auto painter = std::make_unique<VertexStackPainterGL<float>>();
        // The qualified call runs ShapePainterGL's own setShape, not any version declared in
        // VertexStackPainterGL.
        painter->ShapePainterGL<float>::setShape(shape);
        viewers.add(std::move(painter));
    }
    // The rows of a table by shape name, as sorted.
    static std::vector<std::string> names(const VxFusionWindowShapeTable* table)
    {
        std::vector<std::string> n;
        // Column 0 holds the shape name, and rows follow the table's current sort order.
        for (int r = 0; r < table->rowCount(); ++r)
            n.push_back(table->item(r, 0)->text().toStdString());
        return n;
    }
    // Selects the point-set rows of the named shapes.
    void selectPointSets(const std::vector<std::string>& wanted)
    {
        std::vector<int> rows;
        const std::vector<std::string> all = names(dialog.pointSetTable());
        // Row indexes are read from the table as sorted, so selection goes by name rather than by
        // the order of registration.
        for (int r = 0; r < static_cast<int>(all.size()); ++r)
            if (std::find(wanted.begin(), wanted.end(), all[static_cast<std::size_t>(r)]) !=
                wanted.end())
                rows.push_back(r);
        selectFusionRows(*dialog.pointSetTable(), rows);
    }

    voxira::testing::DensityPointSets sets;
    VertexStack<float> stack;
    QuadMesh<float> skin;
    QuadMesh<float> sheet{3, 0, 0, 1, 1, true};
    TriMesh<float> tri;
    voxira::testing::DensityViewerPainters viewers;
    std::vector<std::string> boxes;
    VxDensityMappingDialog dialog;
};

} // namespace

TEST(VxDensityMappingDialog, OffersPointSetsAndClosedSurfacesOnly)
{
    MappingDialogFixture f;
    EXPECT_EQ(f.dialog.windowTitle(), "Density mapping");
    EXPECT_EQ(f.dialog.nameField()->text(), "densityMap");
    // With no point set selected, OK starts disabled.
    EXPECT_FALSE(f.dialog.okButton()->isEnabled());
    // The empty vertex stack is listed as a point set, while the open sheet and the triangle mesh
    // appear in neither table.
    EXPECT_EQ(MappingDialogFixture::names(f.dialog.pointSetTable()),
              (std::vector<std::string>{"p1", "p2", "stack"}));
    EXPECT_EQ(MappingDialogFixture::names(f.dialog.surfaceTable()),
              std::vector<std::string>{"skin"});
    EXPECT_TRUE(f.dialog.pointSetTable()->isSortingEnabled());
}

TEST(VxDensityMappingDialog, SendsTheBoxOfTheSelectedPointSets)
{
    MappingDialogFixture f;
    f.selectPointSets({"p1", "p2"});
    ASSERT_FALSE(f.boxes.empty());
    // The box (-1, 0, 0)-(1, 3, 5) widened to whole steps of 1 is itself.
    EXPECT_EQ(f.boxes.back(), "-1..1 0..3 0..5 ");
    EXPECT_EQ(mappingDialogCorners(f.dialog.configEditor()->gridEditor()->getBoundingBox()),
              "-1..1 0..3 0..5 ");
    EXPECT_TRUE(f.dialog.okButton()->isEnabled());

    f.dialog.pointSetTable()->clearSelection();
    // Clearing the selection announces the empty box at the origin and disables OK again.
    EXPECT_EQ(f.boxes.back(), "0..0 0..0 0..0 ");
    EXPECT_FALSE(f.dialog.okButton()->isEnabled());

    // A surface alone, without any point set, still leaves OK disabled.
    selectFusionRows(*f.dialog.surfaceTable(), {0});
    EXPECT_FALSE(f.dialog.okButton()->isEnabled());
}

TEST(VxDensityMappingDialog, NeedsAGridTheMethodCanFill)
{
    MappingDialogFixture f;
    VxDensityMappingConfig unset;
    unset.setName("unset");
    f.dialog.addConfig(unset);
    VxDensityMappingDialog& d = f.dialog;
    VxDensityMappingConfigEditor* editor = d.configEditor();

    struct Step {
        const char* label;
        std::function<void()> act;
        bool ok;
    };
    // Each step acts on the state the previous one left. The box of p1 is 1 wide on every axis,
    // which at resolution 1 is one cell: enough for Histogram but not for Poisson, while 0.5 gives
    // two. The empty stack yields a point box. Choosing the unset stored configuration leaves no
    // usable grid until a new point-set selection announces a box again.
    const std::vector<Step> steps = {
        {"p1 alone: one node along each axis", [&] { f.selectPointSets({"p1"}); }, true},
        {"Poisson needs two nodes", [&] { chooseItem(editor->methodChoice(), 2); }, false},
        {"a finer resolution", [&] { editor->gridEditor()->resolutionBox()->setValue(0.5); }, true},
        {"the stack alone has a point box", [&] { f.selectPointSets({"stack"}); }, false},
        {"back to p1 and p2",
         [&] {
             f.selectPointSets({"p1", "p2"});
         },
         true},
        {"an unset stored grid", [&] { chooseItem(editor->configChoice(), 1); }, false},
        {"a new box", [&] { f.selectPointSets({"p2"}); }, true},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(d.okButton()->isEnabled(), s.ok) << s.label;
    }
}

TEST(VxDensityMappingDialog, ReturnsTheChosenShapesNameAndEditorSettings)
{
    MappingDialogFixture f;
    f.selectPointSets({"p1", "p2"});
    selectFusionRows(*f.dialog.surfaceTable(), {0});
    chooseItem(f.dialog.configEditor()->methodChoice(), 2);
    f.dialog.nameField()->selectAll();
    QTest::keyClicks(f.dialog.nameField(), "cells");
    const VxDensityMappingConfig config = f.dialog.getConfig();
    EXPECT_EQ(config.getName(), "cells");
    EXPECT_EQ(config.getMethod(), 2);
    // Poisson keeps the default rank 1, since the rank box is never touched.
    EXPECT_EQ(config.getK(), 1);
    ASSERT_EQ(config.getShapes().size(), 2u);
    std::vector<std::string> shapes = {config.getShapes()[0]->name(),
                                       config.getShapes()[1]->name()};
    // The test does not fix the order of the returned shapes, so the names are sorted first.
    std::sort(shapes.begin(), shapes.end());
    EXPECT_EQ(shapes, (std::vector<std::string>{"p1", "p2"}));
    ASSERT_EQ(config.getMasks().size(), 1u);
    EXPECT_EQ(config.getMasks()[0], &f.skin);
    // The z extent 0..5 at resolution 1 gives 5 counts.
    EXPECT_EQ(config.getGrid().counts()[2], 5);
    QTest::mouseClick(f.dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(f.dialog.result(), QDialog::Accepted);
}

TEST(VxDensityMappingDialog, ReopensWhereItWasLeft)
{
    QSettings().remove("densityMappingDialog");
    {
        VxDensityMappingDialog first;
        first.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
        first.resize(610, 470);
        first.move(40, 50);
        // The short wait lets the resize and move events be handled before the settings are read.
        QTest::qWait(20);
        EXPECT_EQ(QSettings().value("densityMappingDialog/size").toSize(), QSize(610, 470));
        // The position is compared with pos() rather than (40, 50), because the window system may
        // place the window away from the requested point.
        EXPECT_EQ(QSettings().value("densityMappingDialog/pos").toPoint(), first.pos());
    }
    // Read after the first dialog is destroyed, so this is the value that dialog left behind.
    const QPoint stored = QSettings().value("densityMappingDialog/pos").toPoint();
    VxDensityMappingDialog second;
    // The new dialog is never shown, so its size and position are taken from the settings at
    // construction.
    EXPECT_EQ(second.size(), QSize(610, 470));
    EXPECT_EQ(second.pos(), stored);
    // Removes the keys again so later tests start unaffected.
    QSettings().remove("densityMappingDialog");
}
