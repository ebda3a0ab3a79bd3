/*
 * Tests the read-only table widget's text export. It checks how a rectangle of cells becomes
 * tab-separated lines under a quoted header line, and how copying uses the first selected range.
 * It also checks how saving asks for a file through the prompter and writes Latin-1 text, how
 * write failures are reported, and how alternate rows are shaded. makeTable builds tables from
 * header labels and row texts. ScriptedPrompter stands in for the dialogs, answers them and
 * records each request.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QClipboard>

#include "gui/shell/VxTableWidget.h"
#include "tests/support/FileText.h"
#include "tests/support/RootWindowFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

namespace voxira {
namespace {

using testing::ScriptedPrompter;
using testing::TempDir;

// A table with the given header labels and rows; an empty cell text leaves the cell unset.
std::unique_ptr<VxTableWidget> makeTable(const QStringList& headers,
                                         const std::vector<QStringList>& rows)
{
    auto table = std::make_unique<VxTableWidget>(nullptr);
    table->setColumnCount(int(headers.size()));
    table->setRowCount(int(rows.size()));
    table->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[r].size()); ++c)
            if (!rows[r][c].isEmpty()) table->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    return table;
}

QTableWidgetSelectionRange wholeTable(const QTableWidget& t)
{
    // For a table with no rows the bottom row becomes -1, which the header-only case relies on.
    return QTableWidgetSelectionRange(0, 0, t.rowCount() - 1, t.columnCount() - 1);
}

TEST(VxTableWidget, CellsCannotBeEdited)
{
    VxTableWidget table(nullptr);
    EXPECT_EQ(table.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST(VxTableWidget, TextFormOfARectangle)
{
    struct TextCase {
        const char* name;
        QStringList headers;
        std::vector<QStringList> rows;
        QTableWidgetSelectionRange range; // top, left, bottom, right; an invalid one: whole table
        QString text;
    };
    // -2 means whole table; it is resolved in the loop, because the table's size is only known
    // once it is built.
    const QTableWidgetSelectionRange all(-2, -2, -2, -2);
    // Header labels are always quoted, with each line break of any kind turned into one space.
    // Cells are quoted only when they hold a tab, line break or quote. Rows are joined by a
    // newline with none after the last row.
    const TextCase cases[] = {
        {"header with a line break",
         {"Mean\nvalue", "Count"},
         {{"1.5", "3"}},
         all,
         "\"Mean value\"\t\"Count\"\n1.5\t3"},
        {"sub-rectangle",
         {"a", "b", "c"},
         {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}},
         QTableWidgetSelectionRange(1, 1, 2, 2),
         "\"b\"\t\"c\"\n5\t6\n8\t9"},
        {"missing cells are empty",
         {"a", "b"},
         {{"", "2"}, {"3", ""}},
         all,
         "\"a\"\t\"b\"\n\t2\n3\t"},
        {"no rows: the header line alone", {"x", "y"}, {}, all, "\"x\"\t\"y\""},
        {"empty range", {"x"}, {{"1"}}, QTableWidgetSelectionRange(), ""},
        {"every kind of line break in a header", {"a\r\nb\rc\nd"}, {{"1"}}, all, "\"a b c d\"\n1"},
        // Texts that would split a column are quoted, inner quotes doubled.
        {"cells that need quotes",
         {"Name", "Note"},
         {{"tab\there", "two\nlines"}, {"say \"hi\"", "plain Zürich"}},
         all,
         "\"Name\"\t\"Note\"\n\"tab\there\"\t\"two\nlines\"\n\"say \"\"hi\"\"\"\tplain Zürich"},
        {"header with a quote", {"5\" disk"}, {{"1"}}, all, "\"5\"\" disk\"\n1"},
    };
    for (const auto& c : cases) {
        auto table = makeTable(c.headers, c.rows);
        const auto range = c.range.topRow() == -2 ? wholeTable(*table) : c.range;
        EXPECT_EQ(table->getText(range), c.text) << c.name;
    }
    // Columns without header items still get one empty quoted label each, and the row's two
    // missing cells give a lone tab.
    auto noHeaders = makeTable({}, {});
    noHeaders->setColumnCount(2);
    noHeaders->setRowCount(1);
    EXPECT_EQ(noHeaders->getText(wholeTable(*noHeaders)), "\"\"\t\"\"\n\t");
}

TEST(VxTableWidget, CopiesOnlyTheFirstSelectedRange)
{
    auto table = makeTable({"a", "b"}, {{"1", "2"}, {"3", "4"}});
    QClipboard* clipboard = QApplication::clipboard();
    // Stale text shows that copying with no selection sets the clipboard to empty rather than
    // leaving the old text.
    clipboard->setText("stale");
    table->copySelection();
    EXPECT_EQ(clipboard->text(), "");
    EXPECT_EQ(table->getSelectedRange().rowCount(), 0);

    // Multi-selection lets two single-cell ranges coexist. The copy must use only the first one in
    // selectedRanges, which here gives header b and cell 4.
    table->setSelectionMode(QAbstractItemView::MultiSelection);
    table->setRangeSelected(QTableWidgetSelectionRange(1, 1, 1, 1), true);
    table->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 0), true);
    ASSERT_EQ(table->selectedRanges().size(), 2);
    table->copySelection();
    EXPECT_EQ(clipboard->text(), table->getText(table->selectedRanges().first()));
    EXPECT_EQ(clipboard->text(), "\"b\"\n4");
}

TEST(VxTableWidget, SavesTheWholeTableAsLatin1Text)
{
    TempDir dir;
    const QString name = QString::fromStdString(dir.file("table.txt"));
    // The micro and superscript-two signs exist in Latin-1, so the file must equal the table text
    // converted with toLatin1 byte for byte.
    auto table = makeTable({"Slice", "Area µm²"}, {{"0001", "12.5"}, {"0002", "13"}});
    // The success message is read back from this root window's status.
    auto root = std::make_unique<VxRootWindow>();
    ScriptedPrompter prompter;
    prompter.answerFiles({name});
    table->saveTable();
    EXPECT_EQ(voxira::testing::rootStatusMessage(*root), "Saved table " + name);
    ASSERT_EQ(prompter.requests().size(), 1u);
    const VxPromptRequest& ask = prompter.last();
    EXPECT_EQ(ask.kind, VxPromptRequest::Kind::File);
    EXPECT_EQ(ask.title, "Save table");
    EXPECT_EQ(ask.parent, table.get());
    // The file request carries no start directory and no filter, opens in save mode and has the
    // table as parent.
    EXPECT_TRUE(ask.directory.isEmpty());
    EXPECT_TRUE(ask.filter.isEmpty());
    EXPECT_EQ(ask.acceptMode, QFileDialog::AcceptSave);
    EXPECT_EQ(testing::fileText(name.toStdString(), "<missing>"),
              table->getText(wholeTable(*table)).toLatin1().toStdString());
}

TEST(VxTableWidget, CancelledSaveWritesAndShowsNothing)
{
    TempDir dir;
    auto table = makeTable({"a"}, {{"1"}});
    ScriptedPrompter prompter;
    // After a cancelled file request the directory stays empty and no further request follows.
    prompter.answerCancel();
    table->saveTable();
    EXPECT_EQ(prompter.requests().size(), 1u);
    EXPECT_TRUE(dir.list().empty());
}

TEST(VxTableWidget, UnwritableTargetShowsTheWriteErrorAndKeepsTheOldFile)
{
    TempDir dir;
    const std::string old = dir.file("old.txt");
    testing::writeBytes(old, {'k', 'e', 'e', 'p'});
    const QString inReadOnly = QString::fromStdString(old);
    const QString missingFolder = QString::fromStdString(dir.file("no/such/dir/t.txt"));
    auto table = makeTable({"a"}, {{"1"}});
    // The directory is made read-only while old.txt itself stays writable; the save must still
    // fail and leave "keep" as the content.
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                        std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    std::filesystem::permissions(old, std::filesystem::perms::all);

    // An existing file in the read-only directory and a path under missing folders must both lead
    // to exactly one critical "Write error" box after the file request, with no scripted answer
    // left unused.
    for (const QString& name : {inReadOnly, missingFolder}) {
        // 0: as expected; 1: wrong requests; 2: answers left over.
        const int result = testing::runUnprivileged([&] {
            ScriptedPrompter prompter;
            prompter.answerFiles({name}).answerButton(QMessageBox::Ok);
            table->saveTable();
            const auto& r = prompter.requests();
            const bool shown = r.size() == 2 && r[1].kind == VxPromptRequest::Kind::Message &&
                               r[1].icon == QMessageBox::Critical && r[1].title == "Write error" &&
                               r[1].text == "Cannot write " + name &&
                               r[1].buttons == QMessageBox::Ok && r[1].plainText;
            return !shown ? 1 : prompter.pending() != 0 ? 2 : 0;
        });
        EXPECT_EQ(result, 0) << name.toStdString();
    }
    EXPECT_EQ(testing::readBytes(old), (testing::Bytes{'k', 'e', 'e', 'p'}));
}

TEST(VxTableWidget, ShadesEveryCellOfTheEvenRows)
{
    // Rows 0, 2 and 4 must be shaded. Row 2 starts with no cells and cell (0,1) is missing, so
    // shading must create items where none exist.
    auto table = makeTable({"a", "b"}, {{"1", ""}, {"2", "3"}, {"", ""}, {"4", "5"}, {"6", "7"}});
    table->shadeAlternateRows();
    // Updates must be enabled again once shading is done.
    EXPECT_TRUE(table->updatesEnabled());
    const QBrush shade(QColor(245, 245, 245, 255));
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem* cell = table->item(r, c);
            if (r % 2 == 0) {
                ASSERT_NE(cell, nullptr) << r << "," << c;
                EXPECT_EQ(cell->background(), shade) << r << "," << c;
            } else {
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->background(), QBrush()) << r << "," << c;
            }
        }
    }
    // A cell created by shading has empty text, and existing texts are kept.
    EXPECT_EQ(table->item(0, 1)->text(), "");
    EXPECT_EQ(table->item(4, 1)->text(), "7");
}

} // namespace
} // namespace voxira
