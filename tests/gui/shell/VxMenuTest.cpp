#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>

#include "gui/shell/VxMenu.h"

namespace voxira {
namespace {

TEST(VxMenu, ReportsTheChosenEntryByItsName)
{
    VxMenu menu("Recent stacks", nullptr);
    EXPECT_EQ(menu.title(), "Recent stacks");
    QSignalSpy spy(&menu, qOverload<const QString&>(&VxMenu::triggered));

    struct MenuEntry {
        QString text;
        QVariant data;
        QString reported;
    };
    const MenuEntry entries[] = {
        {"/data/embryo.sdf", QVariant(), "/data/embryo.sdf"},
        // A name with "&" travels as data: the shown text doubles it.
        {"/data/R&&D.sdf", QString("/data/R&D.sdf"), "/data/R&D.sdf"},
        // Data that is not a string is ignored.
        {"Model 3", 3, "Model 3"},
    };
    for (const auto& e : entries) {
        QAction* action = menu.addAction(e.text);
        action->setData(e.data);
        spy.clear();
        action->trigger();
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toString(), e.reported) << e.text.toStdString();
    }
}

} // namespace
} // namespace voxira
