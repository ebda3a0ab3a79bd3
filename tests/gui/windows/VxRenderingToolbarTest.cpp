/*
 * Checks that the rendering toolbar lays out six tool buttons from left to right, each with its
 * expected text, tool tip, raise style and 24 by 24 icon, and that a click on one button emits
 * only that button's signal. A case table in layout order pairs each button with a pointer to its
 * signal. A helper reads the buttons from the toolbar's horizontal layout in the same order, so
 * buttons and cases share one index.
 */
#include "gui/windows/rendering/VxRenderingToolbar.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <vector>

using namespace voxira;

namespace {

// One expected button. An empty text means an icon-only button, and the signal is a
// member-function pointer handed to QSignalSpy.
struct RenderingButtonCase {
    const char* text;
    const char* toolTip;
    bool autoRaise;
    void (VxRenderingToolbar::*signal)();
};

const RenderingButtonCase renderingButtonCases[] = {
    {"", "Reset transformations", true, &VxRenderingToolbar::homeClicked},
    {"", "Start/stop random rotation", true, &VxRenderingToolbar::randClicked},
    {"", "Snapshot", true, &VxRenderingToolbar::snapshotClicked},
    {"", "Video start", true, &VxRenderingToolbar::videoStartClicked},
    {"P", "", false, &VxRenderingToolbar::previousStackClicked},
    {"N", "", false, &VxRenderingToolbar::nextStackClicked},
};

// Layout items that are not tool buttons are skipped. If the layout is not a QHBoxLayout the
// result is empty, and the size check fails.
std::vector<QToolButton*> renderingButtonsInOrder(VxRenderingToolbar& bar)
{
    std::vector<QToolButton*> buttons;
    auto* layout = qobject_cast<QHBoxLayout*>(bar.layout());
    for (int i = 0; layout && i < layout->count(); ++i)
        if (auto* b = qobject_cast<QToolButton*>(layout->itemAt(i)->widget())) buttons.push_back(b);
    return buttons;
}

} // namespace

TEST(RenderingToolbar, SixButtonsLeftToRightEachWithItsOwnSignal)
{
    VxRenderingToolbar bar;
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    const std::vector<QToolButton*> buttons = renderingButtonsInOrder(bar);
    ASSERT_EQ(buttons.size(), std::size(renderingButtonCases));
    EXPECT_EQ(bar.layout()->spacing(), 5);
    EXPECT_EQ(bar.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(bar.getVideoButton(), buttons[3]);

    // Every spy exists before the first click, so each click is checked against all six signal
    // counts.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const RenderingButtonCase& c : renderingButtonCases)
        spies.push_back(std::make_unique<QSignalSpy>(&bar, c.signal));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const RenderingButtonCase& c = renderingButtonCases[i];
        QToolButton* b = buttons[i];
        SCOPED_TRACE(c.toolTip[0] ? c.toolTip : c.text);
        EXPECT_EQ(b->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(b->toolTip(), QString::fromLatin1(c.toolTip));
        EXPECT_EQ(b->autoRaise(), c.autoRaise);
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_EQ(b->iconSize(), QSize(24, 24));
        QTest::mouseClick(b, Qt::LeftButton);
        for (std::size_t k = 0; k < spies.size(); ++k)
            EXPECT_EQ(spies[k]->count(), k == i ? 1 : 0) << "signal " << k;
        // Resetting the clicked button's spy means all counts are zero again at the start of the
        // next case.
        spies[i]->clear();
    }
    EXPECT_FALSE(bar.getVideoButton()->isCheckable());
}
