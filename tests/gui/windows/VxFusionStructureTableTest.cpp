/*
 * Checks the structure table inside the structure panel. It shows one row per surface structure,
 * checks typed values against limits and writes back refused ones, and maps the check box to the
 * reference flag. It emits nothing for its own writes, and its error button follows the selection
 * and the edits. A fixture owns three records and adds them to a shown panel. It then logs the
 * table's three signals by structure name, so tests compare row text, record fields and the log.
 * Edits made through typeIntoFusionCell and through a direct setText are both handled as user
 * edits.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "gui/windows/fusion/VxFusionConfigDialogStructurePanel.h"
#include "gui/windows/fusion/VxFusionStructureTable.h"
#include "tests/gui/windows/FusionConfigTestSupport.h"

using namespace voxira;
using voxira::testing::selectFusionRows;
using voxira::testing::typeIntoFusionCell;

namespace {

// A shown structure panel over three records owned here: "cell" 10 x 20 with error 0.5,
// "nucleus" 5 x 8 not computed, "skin" 4 x 6 with error 0.
struct StructurePanelFixture {
    // The log connections are made after addStructure, so filling the table writes nothing to the
    // log.
    StructurePanelFixture()
    {
        records.push_back(structureRecord("cell", 10, 20, 0.5f));
        records.push_back(structureRecord("nucleus", 5, 8, -1));
        records.push_back(structureRecord("skin", 4, 6, 0));
        for (auto& r : records)
            panel.addStructure(*r);
        panel.resize(500, 300);
        panel.show();
        // Waited on so that selection and click tests act on a visible table.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
        QObject::connect(table(), &VxFusionStructureTable::referenceFlagChanged, &panel,
                         [this](auto& s) { log.push_back("flag " + s.getName()); });
        QObject::connect(table(), &VxFusionStructureTable::resamplingValuesChanged, &panel,
                         [this](auto& s) { log.push_back("values " + s.getName()); });
        QObject::connect(table(), &VxFusionStructureTable::resamplingErrorChanged, &panel,
                         [this](auto& s) { log.push_back("error " + s.getName()); });
    }
    // An error of -1 marks a structure whose error is not computed; its cell is shown empty.
    static std::unique_ptr<VxFusionSurfaceStructure<float>> structureRecord(const char* name, int w,
                                                                            int h, float e)
    {
        auto s = std::make_unique<VxFusionSurfaceStructure<float>>();
        s->setName(name);
        s->setWidth(w);
        s->setHeight(h);
        s->setError(e);
        return s;
    }
    VxFusionStructureTable* table() const { return panel.table(); }
    // "name check width height error" of a row, as the table shows it.
    std::string row(int r) const
    {
        const VxFusionStructureTable* t = table();
        // The check box state sits between the name and the numbers, so a row reads like "cell [ ]
        // 10 20 0.5", with a trailing space when the error cell is empty.
        return t->item(r, 0)->text().toStdString() +
               (t->item(r, 0)->checkState() == Qt::Checked ? " [x] " : " [ ] ") +
               t->item(r, 1)->text().toStdString() + " " + t->item(r, 2)->text().toStdString() +
               " " + t->item(r, 3)->text().toStdString();
    }
    std::string record(int r) const
    {
        const auto& s = *records[static_cast<std::size_t>(r)];
        // QString::number prints -1 for an uncomputed error and 0.5 as 0.5, matching the expected
        // record strings.
        return std::to_string(s.getWidth()) + " " + std::to_string(s.getHeight()) + " " +
               QString::number(s.getError()).toStdString();
    }
    void selectRows(const std::vector<int>& rows) { selectFusionRows(*table(), rows); }

    // Declared before the panel, so the records are destroyed after it; the table's items hold raw
    // pointers to them.
    std::vector<std::unique_ptr<VxFusionSurfaceStructure<float>>> records;
    VxFusionConfigDialogStructurePanel panel;
    std::vector<std::string> log;
};

TEST(VxFusionStructureTable, ShowsOneRowPerStructure)
{
    StructurePanelFixture f;
    EXPECT_EQ(f.panel.title(), "Reference structures and resampling");
    EXPECT_EQ(f.panel.errorButton()->text(), "Compute resampling error");
    EXPECT_FALSE(f.panel.errorButton()->isEnabled());
    const VxFusionStructureTable* t = f.table();
    ASSERT_EQ(t->columnCount(), 4);
    QStringList headers;
    for (int c = 0; c < 4; ++c)
        headers << t->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, QStringList({"Name", "Width", "Height", "Error"}));
    EXPECT_TRUE(t->horizontalHeader()->stretchLastSection());
    EXPECT_FALSE(t->verticalHeader()->isVisible());
    // Whole rows are selected, several at once, which the button test relies on.
    EXPECT_EQ(t->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(t->selectionBehavior(), QAbstractItemView::SelectRows);

    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(f.row(0), "cell [ ] 10 20 0.5");
    EXPECT_EQ(f.row(1), "nucleus [ ] 5 8 ");
    EXPECT_EQ(f.row(2), "skin [ ] 4 6 0");
    EXPECT_FALSE(t->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(t->item(0, 0)->flags() & Qt::ItemIsUserCheckable);
    // Each name item carries a pointer to its record under UserRole, which is how edits reach the
    // record.
    EXPECT_EQ(t->item(1, 0)->data(Qt::UserRole).value<VxFusionSurfaceStructure<float>*>(),
              f.records[1].get());
}

TEST(VxFusionStructureTable, ChecksEveryTypedValueAgainstItsLimits)
{
    struct Case {
        const char* name;
        int column;
        const char* typed;
        const char* heightCell; // preset silently when not null
        const char* row;        // row 0 afterwards
        const char* record;     // width height error of the record
        std::vector<std::string> log;
    };
    // Width is accepted from 2 to 1000; height 3 is accepted while 2 and 1001 are refused. An
    // accepted value resets the error to -1 and emits values, while a refused one is written back
    // silently. In the both-invalid row only the typed width cell is restored. An accepted error
    // of 0.25 sets width and height to -1, shown as "Wait...", and emits error.
    const Case cases[] = {
        {"width 1", 1, "1", nullptr, "cell [ ] 10 20 0.5", "10 20 0.5", {}},
        {"width 1001", 1, "1001", nullptr, "cell [ ] 10 20 0.5", "10 20 0.5", {}},
        {"width 2", 1, "2", nullptr, "cell [ ] 2 20 ", "2 20 -1", {"values cell"}},
        {"width 1000", 1, "1000", nullptr, "cell [ ] 1000 20 ", "1000 20 -1", {"values cell"}},
        {"height 2", 2, "2", nullptr, "cell [ ] 10 20 0.5", "10 20 0.5", {}},
        {"height 3", 2, "3", nullptr, "cell [ ] 10 3 ", "10 3 -1", {"values cell"}},
        {"height 1001", 2, "1001", nullptr, "cell [ ] 10 20 0.5", "10 20 0.5", {}},
        {"both invalid: only the width comes back",
         1,
         "1",
         "1001",
         "cell [ ] 10 1001 0.5",
         "10 20 0.5",
         {}},
        {"letters as width", 1, "ab", nullptr, "cell [ ] 10 20 0.5", "10 20 0.5", {}},
        {"error 0", 3, "0", nullptr, "cell [ ] 10 20 0.5", "10 20 0.5", {}},
        {"negative error", 3, "-2", nullptr, "cell [ ] 10 20 0.5", "10 20 0.5", {}},
        {"letters as error", 3, "x", nullptr, "cell [ ] 10 20 0.5", "10 20 0.5", {}},
        {"infinite error", 3, "inf", nullptr, "cell [ ] 10 20 0.5", "10 20 0.5", {}},
        {"a requested error",
         3,
         "0.25",
         nullptr,
         "cell [ ] Wait... Wait... 0.25",
         "-1 -1 0.25",
         {"error cell"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StructurePanelFixture f;
        if (c.heightCell) {
            // Blocked so that the preset itself is not checked and refused.
            const QSignalBlocker blocker(f.table());
            f.table()->item(0, 2)->setText(c.heightCell);
        }
        typeIntoFusionCell(*f.table(), 0, c.column, c.typed);
        EXPECT_EQ(f.row(0), c.row);
        EXPECT_EQ(f.record(0), c.record);
        EXPECT_EQ(f.log, c.log);
    }
}

TEST(VxFusionStructureTable, AnUncomputedErrorComesBackEmpty)
{
    StructurePanelFixture f;
    // Zero is refused, so the write-back restores the empty text of error -1, not a 0.
    typeIntoFusionCell(*f.table(), 1, 3, "0");
    EXPECT_EQ(f.row(1), "nucleus [ ] 5 8 ");
    EXPECT_EQ(f.record(1), "5 8 -1");
}

TEST(VxFusionStructureTable, TheCheckBoxSetsTheReferenceFlag)
{
    StructurePanelFixture f;
    int forwarded = 0;
    QObject::connect(&f.panel, &VxFusionConfigDialogStructurePanel::referenceFlagChanged, &f.panel,
                     [&](auto&) { ++forwarded; });
    // Each state change makes the table emit referenceFlagChanged, and the panel forwards it.
    f.table()->item(1, 0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(f.records[1]->getReferenceFlag());
    f.table()->item(1, 0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(f.records[1]->getReferenceFlag());
    EXPECT_EQ(f.log, (std::vector<std::string>{"flag nucleus", "flag nucleus"}));
    EXPECT_EQ(forwarded, 2);
}

TEST(VxFusionStructureTable, ItsOwnWritesEmitNothing)
{
    StructurePanelFixture f;
    // Counts every cellChanged of the table; only the refused typed edit below may appear.
    QSignalSpy cells(f.table(), &QTableWidget::cellChanged);
    auto extra = StructurePanelFixture::structureRecord("extra", 3, 4, -1);
    f.panel.addStructure(*extra);
    EXPECT_EQ(f.row(3), "extra [ ] 3 4 ");

    f.records[0]->setReferenceFlag(true);
    f.records[0]->setWidth(7);
    f.records[0]->setError(-1);
    // The row is redrawn from the record: flag checked, width 7, and error -1 shown as empty.
    f.panel.updateStructure(*f.records[0]);
    EXPECT_EQ(f.row(0), "cell [x] 7 20 ");

    typeIntoFusionCell(*f.table(), 2, 1, "1"); // refused: the stored width is written back
    EXPECT_EQ(f.row(2), "skin [ ] 4 6 0");
    EXPECT_EQ(cells.count(), 1); // the typed edit only
    EXPECT_TRUE(f.log.empty());

    // Clearing removes all rows without logging any signal.
    f.panel.clear();
    EXPECT_EQ(f.table()->rowCount(), 0);
    EXPECT_TRUE(f.log.empty());
}

TEST(VxFusionStructureTable, TheButtonFollowsTheSelectionAndTheEdits)
{
    StructurePanelFixture f;
    QPushButton* button = f.panel.errorButton();
    // The button needs a selected row with an uncomputed error; rows 0 and 2 have errors, while
    // row 1 has -1.
    f.selectRows({0, 2}); // both computed
    EXPECT_FALSE(button->isEnabled());
    f.selectRows({0, 1});
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(f.panel.getSelectedStructures().size(), 2u);

    // Typed values enable it even when their row is not selected, until the next change.
    f.selectRows({0});
    EXPECT_FALSE(button->isEnabled());
    int values = 0;
    QObject::connect(&f.panel, &VxFusionConfigDialogStructurePanel::resamplingValuesChanged,
                     &f.panel, [&](auto&) { ++values; });
    // The accepted width resets row 2's error, which enables the button although only row 0 is
    // selected.
    f.table()->item(2, 1)->setText("9");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(values, 1);
    f.panel.updateStructure(*f.records[0]);
    // updateStructure re-evaluates the button from the selection alone, so row 2's edit no longer
    // counts.
    EXPECT_FALSE(button->isEnabled());

    // A typed error disables it and is passed on.
    f.selectRows({1});
    EXPECT_TRUE(button->isEnabled());
    int errors = 0;
    QObject::connect(&f.panel, &VxFusionConfigDialogStructurePanel::resamplingErrorChanged,
                     &f.panel, [&](auto&) { ++errors; });
    f.table()->item(1, 3)->setText("0.1");
    // Row 1 now has an error, so no selected row is uncomputed.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(errors, 1);

    QSignalSpy clicked(&f.panel, &VxFusionConfigDialogStructurePanel::errorButtonClicked);
    // Row 2's error was reset by its width edit, so selecting it enables the button for the click.
    f.selectRows({2});
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

} // namespace
