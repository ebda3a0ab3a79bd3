/*
 * Tests the shell's tool bars. It checks the process-wide tool icon size, the navigation bar's
 * four buttons and the signal each one fires, and the mode bar's three exclusive buttons with the
 * CanvasMode each emits. It also checks the floating vertex-edition window that passes added
 * actions to its single tool bar. The helpers look only at direct QToolButton children and index
 * them by position, so the expected tables must follow the order in which findChildren returns
 * them.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "gui/shell/ToolIconSize.h"
#include "gui/shell/VxModeToolBar.h"
#include "gui/shell/VxNavigationToolBar.h"

namespace voxira {
namespace {

// FindDirectChildrenOnly leaves out tool buttons nested deeper, such as those inside child
// widgets.
QList<QToolButton*> toolBarButtons(QWidget& bar)
{
    return bar.findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
}

// Every button shows a built-in 32 x 32 image at the shell's 24 x 24 tool icon size.
void expectToolBarIcons(QWidget& bar)
{
    for (const QToolButton* b : toolBarButtons(bar)) {
        EXPECT_FALSE(b->icon().isNull()) << b->toolTip().toStdString();
        EXPECT_TRUE(b->icon().availableSizes().contains(QSize(32, 32)))
            << b->toolTip().toStdString();
        // The top-left pixel of the 32 x 32 rendering must be fully transparent, which first
        // requires the image to have an alpha channel.
        const QImage image = b->icon().pixmap(QSize(32, 32)).toImage();
        EXPECT_TRUE(image.hasAlphaChannel());
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "transparent corner";
        EXPECT_EQ(b->iconSize(), QSize(24, 24));
        EXPECT_TRUE(b->autoRaise());
    }
}

TEST(ToolIconSize, IsOneProcessWideSize)
{
    EXPECT_EQ(toolIconSize(), QSize(24, 24));
    // Both calls give the same address, so toolIconSize hands out a reference to one shared object
    // rather than a fresh value.
    EXPECT_EQ(&toolIconSize(), &toolIconSize());
}

TEST(VxNavigationToolBar, ButtonsFromLastToFirstEmitTheirSignals)
{
    VxNavigationToolBar bar(nullptr);
    struct NavigationButton {
        const char* toolTip;
        void (VxNavigationToolBar::*signal)();
    };
    // Rows follow the bar's child order, last slice to first slice, and pair each button's tool
    // tip with the signal its click must fire.
    const NavigationButton expected[] = {{"Last slice", &VxNavigationToolBar::lastClicked},
                                         {"Upper slice", &VxNavigationToolBar::nextClicked},
                                         {"Lower slice", &VxNavigationToolBar::previousClicked},
                                         {"First slice", &VxNavigationToolBar::firstClicked}};
    const auto buttons = toolBarButtons(bar);
    ASSERT_EQ(buttons.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buttons[i]->toolTip(), expected[i].toolTip);
        EXPECT_FALSE(buttons[i]->isCheckable());
        // New spies for every click make each count reflect only this click; with all four signals
        // watched, a click must fire its own signal and none of the others.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const auto& e : expected)
            spies.push_back(std::make_unique<QSignalSpy>(&bar, e.signal));
        QTest::mouseClick(buttons[i], Qt::LeftButton);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(spies[j]->count(), i == j ? 1 : 0) << expected[i].toolTip << " / " << j;
    }
    expectToolBarIcons(bar);
    // The minimum size must equal the size hint, so the bar cannot be squeezed smaller than its
    // buttons ask for.
    EXPECT_EQ(bar.minimumSize(), bar.minimumSizeHint());
}

TEST(VxModeToolBar, ExclusiveButtonsEmitTheirModeOnEveryClick)
{
    VxModeToolBar bar(nullptr);
    QSignalSpy spy(&bar, &VxModeToolBar::modeClicked);
    const auto buttons = toolBarButtons(bar);
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0]->toolTip(), "Show images and items");
    EXPECT_EQ(buttons[1]->toolTip(), "Show images only");
    EXPECT_EQ(buttons[2]->toolTip(), "Show items only");
    // The first button, images and items, starts checked and the second does not.
    EXPECT_TRUE(buttons[0]->isChecked());
    EXPECT_FALSE(buttons[1]->isChecked());

    struct ModeClick {
        int button;
        CanvasMode mode;
    };
    // Clicking the already checked button and repeating the third click show that modeClicked
    // fires on every click, not only when the checked button changes.
    const ModeClick clicks[] = {{0, CanvasModeImagesAndItems}, // already checked: emits again
                                {1, CanvasModeImages},
                                {2, CanvasModeItems},
                                {2, CanvasModeItems},
                                {0, CanvasModeImagesAndItems}};
    for (const auto& c : clicks) {
        spy.clear();
        QTest::mouseClick(buttons[c.button], Qt::LeftButton);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).value<CanvasMode>(), c.mode);
        // After each click exactly the clicked button is checked, so the three act as one
        // exclusive group.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(buttons[i]->isChecked(), i == c.button);
    }
    // The enum values are fixed at 0, 1 and 2 in an order different from the buttons', so anything
    // storing modes as ints depends on these numbers.
    EXPECT_EQ(int(CanvasModeImages), 0);
    EXPECT_EQ(int(CanvasModeItems), 1);
    EXPECT_EQ(int(CanvasModeImagesAndItems), 2);
    expectToolBarIcons(bar);
    EXPECT_EQ(bar.minimumSize(), bar.minimumSizeHint());
}

} // namespace
} // namespace voxira

#include <QAction>
#include <QHBoxLayout>
#include <QToolBar>

#include "gui/views/VxVertexEditionToolBar.h"

namespace voxira {
namespace {

// The window has no parent, is a Tool window that stays on top, and holds one QToolBar with no
// margins or spacing around it.
TEST(VxVertexEditionToolBar, IsAFloatingWindowAroundOneToolBar)
{
    VxVertexEditionToolBar window;
    EXPECT_EQ(window.parent(), nullptr);
    EXPECT_EQ(window.windowTitle(), "Vertex edition tools");
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const auto bars = window.findChildren<QToolBar*>();
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(window.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(window.layout()->spacing(), 0);

    QAction insert("Insert points");
    QAction remove("Delete points");
    QAction end("End edition");
    // Actions added to the window appear on its tool bar in the same order, while the window's own
    // action list stays empty, so addAction is passed through rather than kept.
    window.addAction(&insert);
    window.addAction(&remove);
    window.addAction(&end);
    EXPECT_EQ(bars[0]->actions(), QList<QAction*>({&insert, &remove, &end}));
    EXPECT_TRUE(window.actions().isEmpty());
}

} // namespace
} // namespace voxira
