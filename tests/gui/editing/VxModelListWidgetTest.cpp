/*
 * Tests VxModelListWidget: names are kept in code-point order, so capitals sort before lower case,
 * with extended selection. Clicks emit itemSelectionChanged, while removing selected items,
 * unselecting and clearing emit nothing. modelOfName looks up a model by exact, case-sensitive
 * name in stack order.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "core/stack/Model.h"
#include "core/stack/Stack.h"
#include "gui/editing/VxModelListWidget.h"
#include "tests/core/stack/DocumentTestSupport.h"
#include "tests/gui/editing/ModelDialogsTestSupport.h"

using namespace voxira;
using namespace voxira::testing;

TEST(VxModelListWidget, SortsByCodePointAndChangesSelectionsSilently)
{
    VxModelListWidget list(nullptr);
    for (const char* name : {"nucleus", "Axon", "axon", "Nucleus (copy)", "Nucleus"})
        list.addItem(name);
    // Comparison is by code point, not by locale. So every capitalised name comes before "axon",
    // and "Nucleus" precedes "Nucleus (copy)" as its prefix.
    EXPECT_EQ(listTexts(&list),
              QStringList({"Axon", "Nucleus", "Nucleus (copy)", "axon", "nucleus"}));
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::ExtendedSelection);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QSignalSpy changed(&list, &VxModelListWidget::itemSelectionChanged);
    clickNames(&list, {"axon", "Axon"});
    // One signal per click.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(list.getSelectedNames(), QStringList({"axon", "Axon"}));

    changed.clear();
    list.removeSelectedItems();
    // Removing the selection changes it without a signal.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(listTexts(&list), QStringList({"Nucleus", "Nucleus (copy)", "nucleus"}));
    clickName(&list, "nucleus");
    changed.clear();
    list.unselectAll();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(list.getSelectedNames().isEmpty());
    clickName(&list, "nucleus");
    changed.clear();
    list.removeAllItems();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(changed.count(), 0);
}

TEST(VxModelListWidget, ANameMeansTheFirstModelBearingIt)
{
    Stack stack;
    Model* first = test::newModel(Primitive::Polygon, "twin");
    stack.addModel(test::newModel(Primitive::Polygon, "other"));
    // "first" sits at index 1 and the polyline "twin" at index 2, so the lookup must return the
    // earlier one.
    stack.addModel(first);
    stack.addModel(test::newModel(Primitive::Polyline, "twin"));
    EXPECT_EQ(VxModelListWidget::modelOfName(stack, "twin"), first);
    // Case matters, and an empty name finds nothing.
    EXPECT_EQ(VxModelListWidget::modelOfName(stack, "Twin"), nullptr);
    EXPECT_EQ(VxModelListWidget::modelOfName(stack, ""), nullptr);
}
