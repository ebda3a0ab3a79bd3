/*
 * Tests the table that lists the fusion window's result shapes: its columns and header setup, the
 * outlined colour swatch it draws, how it adds rows, how sorting moves rows, how selection maps to
 * shapes, and how swatches are refreshed. Each ShapeTableEntry chains three objects by pointer:
 * the vertex stack, a stack painter that draws it, and a viewer painter that wraps that painter
 * and carries a stack name. The fixture hands the table the address of each entry's viewer
 * painter. The row helper then reads that pointer back from the column-0 item, which shows whether
 * the item's data still belongs to the text beside it.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QMetaType>
#include <QTest>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "core/geometry/VertexStack.h"
#include "core/gl/VertexStackPainterGL.h"
#include "gui/windows/viewer/VxFusionShapeViewerPainterGL.h"
#include "gui/windows/viewer/VxFusionWindowShapeTable.h"
#include "tests/gui/windows/FusionConfigTestSupport.h"
#include "tests/gui/windows/ViewerTestSupport.h"

using namespace voxira;
using voxira::testing::selectFusionRows;
using voxira::testing::viewerColor;

namespace {

// One result shape with its painters: a named empty vertex stack in the given colour.
struct ShapeTableEntry {
    // Each member keeps a pointer to the one declared above it, so the entry must not be copied or
    // moved after construction.
    ShapeTableEntry(const std::string& name, const std::string& stack, const Vector<int>& colour)
    {
        shape.setName(name);
        shapePainter.setShape(&shape);
        shapePainter.getAttributes().setColor(colour);
        painter.setPainter(&shapePainter);
        painter.setStackName(stack);
    }
    // Members are destroyed in reverse order, so both painters go before the shape they point at.
    VertexStack<float> shape;
    VertexStackPainterGL<float> shapePainter;
    VxFusionShapeViewerPainterGL painter;
};

// A shown table of three shapes: "b-cell" of stack "s2" (red), "a-cell" of "mean" (green),
// "c-cell" of "s1" (blue), added in this order and then sorted as the callers do.
struct ShapeTableFixture {
    // The insertion order b, a, c matches neither name order nor stack order, so every sort in the
    // tests must actually move rows.
    ShapeTableFixture()
    {
        entries.push_back(
            std::make_unique<ShapeTableEntry>("b-cell", "s2", viewerColor(255, 0, 0)));
        entries.push_back(
            std::make_unique<ShapeTableEntry>("a-cell", "mean", viewerColor(0, 255, 0)));
        entries.push_back(
            std::make_unique<ShapeTableEntry>("c-cell", "s1", viewerColor(0, 0, 255)));
        for (auto& e : entries)
            table.addShapePainter(&e->painter);
        table.resize(300, 200);
        table.show();
        // The table is shown and exposed before any test selects rows or reads swatches.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&table));
    }
    // "shape stack" of a row, and whether the column-0 item points at that shape's painter.
    std::string row(int r) const
    {
        // The pointer is stored under Qt::UserRole of the column-0 item, next to the shape's name
        // as text.
        const QTableWidgetItem* shapeItem = table.item(r, 0);
        // If the pointer is null, or points at a painter of a different shape, " (detached)" is
        // appended. A sort that moved texts without their data would show up here, for example
        // "a-cell mean (detached)".
        auto* painter = shapeItem->data(Qt::UserRole).value<VxFusionShapeViewerPainterGL*>();
        const bool attached =
            painter && painter->getPainter()->getShape()->name() == shapeItem->text().toStdString();
        return shapeItem->text().toStdString() + " " + table.item(r, 1)->text().toStdString() +
               (attached ? "" : " (detached)");
    }
    QColor swatchCentre(int r) const
    {
        // The pixmap is sampled at its middle because the swatch edge is a black outline, as the
        // icon test checks.
        const QImage image = table.item(r, 0)->data(Qt::DecorationRole).value<QPixmap>().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
    std::vector<std::string> selectedNames() const
    {
        std::vector<std::string> names;
        // Names are collected in the order the table returns them.
        for (const Shape<float>* s : table.getSelectedShapes())
            names.push_back(s->name());
        return names;
    }

    // The entries are held through unique_ptr so their addresses stay fixed as the vector grows.
    // The entries are declared before the table, so the table is destroyed first and never
    // outlives the painters it points at.
    std::vector<std::unique_ptr<ShapeTableEntry>> entries;
    VxFusionWindowShapeTable table;
};

} // namespace

TEST(VxFusionWindowShapeTable, IsSetUpAsATwoColumnSortableRowTable)
{
    VxFusionWindowShapeTable table;
    // The pointer type must be known to QMetaType under this exact name for QVariant to carry it
    // in the UserRole data that row() reads.
    EXPECT_EQ(QMetaType::fromName("VxFusionShapeViewerPainterGL*"),
              QMetaType::fromType<VxFusionShapeViewerPainterGL*>());
    ASSERT_EQ(table.columnCount(), 2);
    EXPECT_EQ(table.horizontalHeaderItem(0)->text(), "Shapes");
    EXPECT_EQ(table.horizontalHeaderItem(1)->text(), "Stacks");
    EXPECT_EQ(table.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_TRUE(table.verticalHeader()->isHidden());
    EXPECT_EQ(table.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(table.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(table.isSortingEnabled());
    EXPECT_EQ(table.getIconSize(), VxFusionWindowShapeTable::defaultIconSize());
    // A size of 2 or less would leave no pixel inside the outline.
    EXPECT_GT(table.getIconSize(), 2);
}

TEST(VxFusionWindowShapeTable, MakesAnOutlinedSwatchOfTheColour)
{
    VxFusionWindowShapeTable table;
    ShapePainterAttributesGL attributes;
    attributes.setColor(viewerColor(10, 200, 30));
    const QImage image = table.makeIcon(attributes).toImage();
    // For an icon size of 16, last is 15. The centre is sampled at (7,7) and the outline at 0 and
    // 15.
    const int last = table.getIconSize() - 1;
    ASSERT_EQ(image.width(), table.getIconSize());
    ASSERT_EQ(image.height(), table.getIconSize());
    EXPECT_EQ(image.pixelColor(last / 2, last / 2), QColor(10, 200, 30));
    // The corners and the midpoints of the top and right edges are black. Because (1,1) already
    // has the fill colour, the outline is one pixel wide.
    for (const QPoint p : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last),
                           QPoint(last / 2, 0), QPoint(last, last / 2)})
        EXPECT_EQ(image.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(10, 200, 30));
}

TEST(VxFusionWindowShapeTable, AddsOneReadOnlyRowPerPainterWithSortingOff)
{
    ShapeTableFixture f;
    // The fixture ends with sorting off, so the rows keep the order in which they were added.
    EXPECT_FALSE(f.table.isSortingEnabled());
    ASSERT_EQ(f.table.rowCount(), 3);
    EXPECT_EQ(f.row(0), "b-cell s2");
    EXPECT_EQ(f.row(1), "a-cell mean");
    EXPECT_EQ(f.row(2), "c-cell s1");
    EXPECT_EQ(f.swatchCentre(0), QColor(255, 0, 0));
    EXPECT_EQ(f.swatchCentre(1), QColor(0, 255, 0));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_FALSE(f.table.item(r, c)->flags() & Qt::ItemIsEditable) << r << "," << c;
    f.table.removeAllRows();
    EXPECT_EQ(f.table.rowCount(), 0);
}

TEST(VxFusionWindowShapeTable, SortingMovesWholeRows)
{
    struct Case {
        int column;
        Qt::SortOrder order;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {0, Qt::AscendingOrder, {"a-cell mean", "b-cell s2", "c-cell s1"}},
        {0, Qt::DescendingOrder, {"c-cell s1", "b-cell s2", "a-cell mean"}},
        {1, Qt::AscendingOrder, {"a-cell mean", "c-cell s1", "b-cell s2"}},
        {1, Qt::DescendingOrder, {"b-cell s2", "c-cell s1", "a-cell mean"}},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case keeps one sort from feeding the next.
        ShapeTableFixture f;
        f.table.setSortingEnabled(true);
        // Column 1 compares stack names as text: "mean" < "s1" < "s2". Ascending order therefore
        // gives a-cell, c-cell, b-cell.
        f.table.sortByColumn(c.column, c.order);
        std::vector<std::string> rows;
        for (int r = 0; r < f.table.rowCount(); ++r)
            rows.push_back(f.row(r));
        EXPECT_EQ(rows, c.rows) << "column " << c.column;
    }
}

TEST(VxFusionWindowShapeTable, SelectedShapesCountEachRowOnce)
{
    ShapeTableFixture f;
    // Before anything is selected, the list of shapes is empty.
    EXPECT_TRUE(f.selectedNames().empty());
    selectFusionRows(f.table, {2});
    EXPECT_EQ(f.selectedNames(), std::vector<std::string>{"c-cell"});
    selectFusionRows(f.table, {0, 1, 2});
    // With SelectRows, the three rows select six items, two per row, yet only three shapes come
    // back.
    EXPECT_EQ(f.table.selectedItems().size(), 6);
    std::vector<std::string> names = f.selectedNames();
    // The order of the returned shapes is not asserted, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a-cell", "b-cell", "c-cell"}));
}

TEST(VxFusionWindowShapeTable, UpdatesTheSwatchOfAShapeItemOnly)
{
    ShapeTableFixture f;
    f.entries[0]->shapePainter.getAttributes().setColor(viewerColor(1, 2, 3));
    // The item from column 1 is not a shape item: the swatch stays red. The call still turns
    // sorting on and leaves nothing selected.
    f.table.updateIcon(f.table.item(0, 1));
    EXPECT_TRUE(f.table.isSortingEnabled());
    EXPECT_TRUE(f.table.selectedItems().isEmpty());
    // Sorting is on now, so find the row of "b-cell" again.
    const QList<QTableWidgetItem*> found = f.table.findItems("b-cell", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QTableWidgetItem* item = found.front();
    EXPECT_EQ(f.swatchCentre(item->row()), QColor(255, 0, 0));

    // On the column-0 item, the swatch is redrawn from the painter's current colour (1,2,3), and
    // that row becomes the only selection.
    f.table.updateIcon(item);
    EXPECT_TRUE(f.table.isSortingEnabled());
    EXPECT_EQ(f.swatchCentre(item->row()), QColor(1, 2, 3));
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(f.selectedNames(), std::vector<std::string>{"b-cell"});
}
