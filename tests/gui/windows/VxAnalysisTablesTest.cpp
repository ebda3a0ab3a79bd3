/*
 * Tests what the slice, model-item and model analysis tables show for the shared analysisStack.
 * The slice table gives counts per slice and model. The item table gives one row per item, or per
 * point for point clouds, with a header that depends on the model's primitive. The model table
 * gives one row per model of a type. They also check the alternating row shading, stacks lacking
 * models or slices, and that filling a table emits no itemChanged and leaves no override cursor.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>

#include <vector>

#include "gui/windows/analysis/VxModelAnalysisTable.h"
#include "gui/windows/analysis/VxModelItemAnalysisTable.h"
#include "gui/windows/analysis/VxSliceAnalysisTable.h"
#include "tests/gui/windows/AnalysisTestSupport.h"

namespace voxira {
namespace {

using testing::analysisCellTexts;
using testing::analysisHeaderLabels;
using testing::analysisStack;
using AnalysisRows = std::vector<QStringList>;

QStringList analysisPolygonHeader()
{
    // The polygon layout has seven columns. The polyline layout below drops the Area column and
    // has six.
    return {"Slice",          "Vertices",       "Length\n[µm]", "Area\n[µm^2]",
            "AverageX\n[µm]", "AverageY\n[µm]", "Z\n[µm]"};
}

QStringList analysisPolylineHeader()
{
    return {"Slice", "Vertices", "Length\n[µm]", "AverageX\n[µm]", "AverageY\n[µm]", "Z\n[µm]"};
}

// Every cell of the even rows has the light grey background, the odd rows none.
void expectAnalysisShading(const QTableWidget& table)
{
    // Compared by brush equality: even rows must carry this exact solid colour, odd rows the
    // default empty brush.
    const QBrush shade(QColor(245, 245, 245, 255), Qt::SolidPattern);
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 0; c < table.columnCount(); ++c) {
            // ASSERT_NE returns from this helper on a missing item, so no null item is read
            // further.
            ASSERT_NE(table.item(r, c), nullptr) << r << "," << c;
            EXPECT_EQ(table.item(r, c)->background(), r % 2 == 0 ? shade : QBrush())
                << r << "," << c;
        }
}

TEST(VxSliceAnalysisTable, CountsContoursAndPointsPerSliceAndModel)
{
    auto stack = analysisStack();
    VxSliceAnalysisTable table(nullptr);
    // Extended selection allows several ranges, as the copy test in the sheets tests uses.
    EXPECT_EQ(table.selectionMode(), QAbstractItemView::ExtendedSelection);
    table.setStack(stack.get());
    // One column per model in stack order after the Slice column. Duplicate names such as "twin"
    // keep separate columns.
    EXPECT_EQ(analysisHeaderLabels(table), QStringList({"Slice", "square", "pair", "line", "points",
                                                        "double", "empty", "twin", "twin"}));
    const AnalysisRows rows = {{"s0", "1", "0", "0", "0", "2", "0", "0", "0"},
                               {"s1", "1", "0", "0", "0", "0", "0", "1", "0"},
                               {"s2", "0", "1", "0", "0", "0", "0", "0", "1"},
                               {"far", "0", "0", "1", "0", "0", "0", "0", "0"},
                               {"thin", "0", "0", "0", "8", "0", "0", "0", "0"}};
    EXPECT_EQ(analysisCellTexts(table), rows);
    expectAnalysisShading(table);
}

// The same table is reused, so the second setStack must replace the first stack's header and rows.
TEST(VxSliceAnalysisTable, StacksWithoutModelsOrSlices)
{
    VxStack noModels;
    test::addSlice(noModels, 10, 10, "only");
    VxSliceAnalysisTable table(nullptr);
    table.setStack(&noModels);
    EXPECT_EQ(analysisHeaderLabels(table), QStringList({"Slice"}));
    EXPECT_EQ(analysisCellTexts(table), AnalysisRows({{"only"}}));

    VxStack noSlices;
    noSlices.addModel(test::newModel(Primitive::Polygon, "m"));
    table.setStack(&noSlices);
    EXPECT_EQ(analysisHeaderLabels(table), QStringList({"Slice", "m"}));
    // A stack without slices still gives the header of its models, but no rows.
    EXPECT_EQ(table.rowCount(), 0);
}

TEST(VxModelItemAnalysisTable, RowsOfEachLayout)
{
    struct ItemCase {
        int model;
        QStringList header;
        AnalysisRows rows;
    };
    // Point-cloud header: coordinates only, with no vertex count.
    const QStringList points = {"Slice", "X\n[µm]", "Y\n[µm]", "Z\n[µm]"};
    const ItemCase cases[] = {
        // The same square traced both ways: areas of opposite sign.
        {0,
         analysisPolygonHeader(),
         {{"s0", "4", "20", "25", "2.5", "2.5", "0"}, {"s1", "4", "20", "-25", "2.5", "2.5", "2"}}},
        // Two vertices: no area, the edge counted there and back.
        {1, analysisPolygonHeader(), {{"s2", "2", "10", "0", "1.5", "2", "4"}}},
        {2, analysisPolylineHeader(), {{"far", "2", "2", "2.5e+06", "1", "12.3457"}}},
        // One row per point, the five of the first item first.
        {3,
         points,
         {{"thin", "0", "0", "1e-05"},
          {"thin", "1", "0", "1e-05"},
          {"thin", "2", "0", "1e-05"},
          {"thin", "3", "0", "1e-05"},
          {"thin", "4", "0", "1e-05"},
          {"thin", "0.5", "0.5", "1e-05"},
          {"thin", "1.5", "1.5", "1e-05"},
          {"thin", "2.5", "2.5", "1e-05"}}},
        {4,
         analysisPolygonHeader(),
         {{"s0", "4", "20", "25", "2.5", "2.5", "0"},
          {"s0", "4", "20", "25", "12.5", "12.5", "0"}}},
        {5, analysisPolygonHeader(), {}},
        {6, analysisPolylineHeader(), {{"s1", "2", "1", "0", "0.5", "2"}}},
    };
    auto stack = analysisStack();
    VxModelItemAnalysisTable table(nullptr);
    // The item table allows only one contiguous range, unlike the slice table.
    EXPECT_EQ(table.selectionMode(), QAbstractItemView::ContiguousSelection);
    table.setStack(stack.get());
    // One table is reused across models, so each setModel must rebuild both the header and the
    // rows.
    for (const ItemCase& c : cases) {
        table.setModel(stack->getModel(c.model));
        EXPECT_EQ(analysisHeaderLabels(table), c.header) << c.model;
        EXPECT_EQ(analysisCellTexts(table), c.rows) << c.model;
        expectAnalysisShading(table);
    }
}

TEST(VxModelItemAnalysisTable, ModelOfNoKnownPrimitiveGivesNoColumnsAndNoRows)
{
    auto stack = analysisStack();
    Model* other = test::newModel(Primitive::Unknown, "other");
    stack->addModel(other);
    test::newItem(other, stack->getSlice(0), {{1, 1}, {2, 2}});
    VxModelItemAnalysisTable table(nullptr);
    table.setStack(stack.get());
    // A model is shown first, so the Unknown model is seen to empty a filled table.
    table.setModel(stack->getModel(0));
    table.setModel(other);
    EXPECT_EQ(table.columnCount(), 0);
    EXPECT_EQ(table.rowCount(), 0);
}

TEST(VxModelItemAnalysisTable, SettingTheStackClearsTheCells)
{
    auto stack = analysisStack();
    VxModelItemAnalysisTable table(nullptr);
    table.setStack(stack.get());
    table.setModel(stack->getModel(0));
    // Setting the same stack again drops the cells and header items of the model shown.
    table.setStack(stack.get());
    EXPECT_EQ(table.item(0, 0), nullptr);
    EXPECT_EQ(table.horizontalHeaderItem(0), nullptr);
    // A null model leaves the table with no rows and no columns.
    table.setModel(nullptr);
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(table.columnCount(), 0);
}

TEST(VxModelAnalysisTable, RowsOfEachType)
{
    struct ModelCase {
        int type;
        QStringList header;
        AnalysisRows rows;
    };
    const QStringList common = {"Model", "Vertices", "AverageX\n[µm]", "AverageY\n[µm]",
                                "AverageZ\n[µm]"};
    // Open surfaces add Contours and Area to the common columns, and closed surfaces add Volume
    // after those.
    const QStringList open = common + QStringList({"Contours", "Area\n[µm^2]"});
    const QStringList closed = open + QStringList({"Volume\n[µm^3]"});
    auto stack = analysisStack();
    // The two 5 um squares 2 um apart, traced opposite ways, bound four sides of 5 x 2.
    const QString squareArea = QStringLiteral("40");
    const ModelCase cases[] = {
        {0,
         closed,
         {{"square", "8", "-22.5", "10", "1", "2", squareArea, "100"},
          {"pair", "2", "-23.5", "10.5", "4", "1", "0", "0"},
          {"double", "8", "-17.5", "5", "0", "2", "NA", "0"},
          {"empty", "0", "0", "0", "0", "0", "0", "0"},
          {"twin", "4", "-22.5", "10", "4", "1", "0", "50"}}},
        {1,
         open,
         {{"line", "2", "2.49998e+06", "11.5", "12.3457", "1", "0"},
          {"twin", "2", "-25", "12", "2", "1", "0"}}},
        {2, common, {{"points", "8", "-23.1875", "11.9375", "1e-05"}}},
    };
    // A model of no known primitive, added so that each type is seen to leave it out.
    stack->addModel(test::newModel(Primitive::Unknown, "other"));
    for (const ModelCase& c : cases) {
        // A new table per case, so the start state is checked each time: no type, and no columns
        // after setStack alone.
        VxModelAnalysisTable table(nullptr);
        EXPECT_EQ(table.getType(), VxModelAnalysisTable::noType);
        table.setStack(stack.get());
        EXPECT_EQ(table.columnCount(), 0) << "filled before a type was set";
        table.setType(c.type);
        EXPECT_EQ(analysisHeaderLabels(table), c.header) << c.type;
        EXPECT_EQ(analysisCellTexts(table), c.rows) << c.type;
        expectAnalysisShading(table);
    }
}

TEST(VxModelAnalysisTable, StackWithoutModelsOfTheTypeGivesTheHeaderAlone)
{
    VxStack stack;
    test::addSlice(stack, 10, 10, "only");
    VxModelAnalysisTable table(nullptr);
    // Here the type comes before the stack. With no Polypoint model the table shows the five
    // common columns and no rows.
    table.setType(Primitive::Polypoint);
    table.setStack(&stack);
    EXPECT_EQ(table.columnCount(), 5);
    EXPECT_EQ(table.rowCount(), 0);
}

TEST(VxAnalysisTables, FillsEmitNothingAndRestoreTheCursor)
{
    auto stack = analysisStack();
    VxSliceAnalysisTable slices(nullptr);
    VxModelItemAnalysisTable items(nullptr);
    VxModelAnalysisTable models(nullptr);
    // The type and the item stack are set first, so that each call below is the one that fills its
    // table.
    models.setType(Primitive::Polygon);
    items.setStack(stack.get());
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QTableWidget* t : std::initializer_list<QTableWidget*>{&slices, &items, &models}) {
        spies.push_back(std::make_unique<QSignalSpy>(t, &QTableWidget::itemChanged));
        // Two spies per table, so index 0, 2 and 4 are the itemChanged spies that the loop reads.
        spies.push_back(std::make_unique<QSignalSpy>(t->model(), &QAbstractItemModel::dataChanged));
    }
    slices.setStack(stack.get());
    items.setModel(stack->getModel(0));
    models.setStack(stack.get());
    // No override cursor may be left set once the fills are over.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    for (std::size_t i = 0; i < spies.size(); i += 2)
        EXPECT_EQ(spies[i]->count(), 0) << i;
}

} // namespace
} // namespace voxira
