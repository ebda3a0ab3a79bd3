/*
 * Tests how the analysis tables leave the program as text: copied selections on the clipboard and
 * saved files. In both, each label is in double quotes, cells are separated by tabs and rows by
 * newlines. savedAnalysisSheet saves through a scripted file dialog and reads the bytes back.
 * expectedAnalysisSheet builds the rows a reader should recover, which the round-trip test
 * compares with the parsed file for every kind of table.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include "gui/windows/analysis/VxModelAnalysisTable.h"
#include "gui/windows/analysis/VxModelItemAnalysisTable.h"
#include "gui/windows/analysis/VxSliceAnalysisTable.h"
#include "tests/gui/windows/AnalysisTestSupport.h"
#include "tests/support/FileText.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

namespace voxira {
namespace {

using testing::analysisCellTexts;
using testing::analysisHeaderLabels;
using testing::analysisStack;
using testing::ScriptedPrompter;
using testing::TempDir;

// Saves the table through the scripted dialog and returns the file's bytes.
QByteArray savedAnalysisSheet(VxTableWidget& table)
{
    // The temporary directory lives only for this call, after the file has been read. A file that
    // was never written reads as "<missing>".
    TempDir dir;
    const QString name = QString::fromStdString(dir.file("sheet.txt"));
    ScriptedPrompter prompter;
    prompter.answerFiles({name});
    table.saveTable();
    return QByteArray::fromStdString(testing::fileText(name.toStdString(), "<missing>"));
}

// What a spreadsheet should read from the saved table: the labels with their line breaks as
// spaces, then every cell.
std::vector<QStringList> expectedAnalysisSheet(const QTableWidget& table)
{
    // A table without columns is expected to save nothing readable, so the expected sheet is
    // empty.
    if (table.columnCount() == 0) return {};
    // Saved labels have their line breaks turned into spaces, e.g. "Length\n[µm]" is written as
    // "Length [µm]".
    std::vector<QStringList> rows = {analysisHeaderLabels(table).replaceInStrings("\n", " ")};
    for (const QStringList& row : analysisCellTexts(table))
        rows.push_back(row);
    return rows;
}

TEST(VxAnalysisSheets, CopiedSelections)
{
    auto stack = analysisStack();
    // Squares of growing sides on the five slices: lengths 4, 8, ... 20.
    Model* ring = test::newModel(Primitive::Polygon, "ring");
    stack->addModel(ring);
    for (int s = 0; s < 5; ++s) {
        // k is 2, 4, 6, 8, 10 for slices 0 to 4. Slices 3 and 4 give the copied rows with lengths
        // 16 and 20.
        const int k = 2 * (s + 1);
        test::newItem(ring, stack->getSlice(s), {{0, 0}, {k, 0}, {k, k}, {0, k}});
    }
    VxModelItemAnalysisTable items(nullptr);
    items.setStack(stack.get());
    items.setModel(ring);
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText("stale");
    // With nothing selected, the copy still replaces the clipboard, here with an empty text.
    items.copySelection();
    EXPECT_EQ(clipboard->text(), "");

    // Rows 3 to 4, columns 1 to 2: the copy starts with the quoted labels of those columns,
    // followed by the two rows.
    items.setRangeSelected(QTableWidgetSelectionRange(3, 1, 4, 2), true);
    items.copySelection();
    EXPECT_EQ(clipboard->text(), "\"Vertices\"\t\"Length [µm]\"\n4\t16\n4\t20");

    VxSliceAnalysisTable slices(nullptr);
    slices.setStack(stack.get());
    slices.setRangeSelected(QTableWidgetSelectionRange(3, 0, 4, 1), true);
    // A second range, the single cell at row 0, column 3. The expected text shows that only the
    // first range, rows 3 to 4 of columns 0 to 1, is copied.
    slices.setRangeSelected(QTableWidgetSelectionRange(0, 3, 0, 3), true);
    ASSERT_EQ(slices.selectedRanges().size(), 2);
    slices.copySelection();
    EXPECT_EQ(clipboard->text(), "\"Slice\"\t\"square\"\nfar\t0\nthin\t0");
}

TEST(VxAnalysisSheets, SavedBytes)
{
    auto stack = analysisStack();
    VxModelItemAnalysisTable items(nullptr);
    items.setStack(stack.get());
    // With no model there are no columns, and an empty file is written: a missing file would read
    // as "<missing>".
    EXPECT_EQ(savedAnalysisSheet(items), QByteArray()) << "no columns before a model";

    items.setModel(stack->getModel(1));
    // µ is stored as one byte here, matching the fromLatin1 reads of the saved files below. The
    // sheet ends after the last row with no trailing newline.
    EXPECT_EQ(savedAnalysisSheet(items),
              QByteArray("\"Slice\"\t\"Vertices\"\t\"Length [\xB5m]\"\t\"Area [\xB5m^2]\"\t"
                         "\"AverageX [\xB5m]\"\t\"AverageY [\xB5m]\"\t\"Z [\xB5m]\"\n"
                         "s2\t2\t10\t0\t1.5\t2\t4"));

    // A model without items saves the header line alone.
    items.setModel(stack->getModel(5));
    EXPECT_EQ(savedAnalysisSheet(items),
              QByteArray("\"Slice\"\t\"Vertices\"\t\"Length [\xB5m]\"\t\"Area [\xB5m^2]\"\t"
                         "\"AverageX [\xB5m]\"\t\"AverageY [\xB5m]\"\t\"Z [\xB5m]\""));
}

TEST(VxAnalysisSheets, EveryCellOfEverySavedTableReadsBack)
{
    auto stack = analysisStack();
    // Names that would shift the columns or break the quoting if written bare.
    stack->getModel(0)->setName("tab\there \"quoted\"");
    stack->getModel(2)->setName("two\nlines");
    stack->getSlice(1)->setName("slice \"one\"");

    std::vector<std::unique_ptr<VxTableWidget>> tables;
    auto slices = std::make_unique<VxSliceAnalysisTable>(nullptr);
    slices->setStack(stack.get());
    tables.push_back(std::move(slices));
    // Item tables for three models, then model tables for types 0 to 2, so every kind of table is
    // round-tripped.
    for (int m : {0, 2, 3}) {
        auto items = std::make_unique<VxModelItemAnalysisTable>(nullptr);
        items->setStack(stack.get());
        items->setModel(stack->getModel(m));
        tables.push_back(std::move(items));
    }
    for (int type : {0, 1, 2}) {
        auto models = std::make_unique<VxModelAnalysisTable>(nullptr);
        // The type is set before the stack here. In the tables test, setType after setStack fills
        // the table as well.
        models->setType(type);
        models->setStack(stack.get());
        tables.push_back(std::move(models));
    }
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const QString text = QString::fromLatin1(savedAnalysisSheet(*tables[t]));
        // The index t names the failing table in the message.
        EXPECT_EQ(testing::readAnalysisSheet(text), expectedAnalysisSheet(*tables[t])) << t;
    }
    // The quoted name keeps its column in the slice table.
    const QString sliceSheet = QString::fromLatin1(savedAnalysisSheet(*tables[0]));
    // Inside the quotes the tab is kept and each quote is doubled, and the next model, "pair",
    // still starts a new column.
    EXPECT_TRUE(sliceSheet.startsWith("\"Slice\"\t\"tab\there \"\"quoted\"\"\"\t\"pair\"\t"))
        << sliceSheet.toStdString();
}

} // namespace
} // namespace voxira
