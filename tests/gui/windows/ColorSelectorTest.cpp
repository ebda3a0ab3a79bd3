/*
 * Checks that ColorSelector shows its colour as its push button's style sheet and that setValue
 * changes it without signalling. It also checks that a click asks a ScriptedPrompter for a colour,
 * keeping the value on cancel and announcing a chosen colour.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "gui/shell/ColorSelector.h"
#include "tests/support/ScriptedPrompter.h"

namespace voxira {
namespace {

using testing::ScriptedPrompter;

QString colorSelectorStyle(ColorSelector& selector)
{
    // Expects the selector to have a QPushButton child; findChild returns the first one found.
    return selector.findChild<QPushButton*>()->styleSheet();
}

TEST(ColorSelector, StartsRedAndSetsSilently)
{
    ColorSelector selector(nullptr);
    EXPECT_EQ(selector.value(), QColor(Qt::red));
    EXPECT_EQ(colorSelectorStyle(selector), "background-color:rgb(255,0,0)");
    EXPECT_TRUE(selector.findChild<QPushButton*>()->text().isEmpty());

    QSignalSpy spy(&selector, &ColorSelector::valueChanged);
    selector.setValue(QColor(12, 200, 7));
    EXPECT_EQ(selector.value(), QColor(12, 200, 7));
    EXPECT_EQ(colorSelectorStyle(selector), "background-color:rgb(12,200,7)");
    EXPECT_EQ(spy.count(), 0);
}

TEST(ColorSelector, ClickAsksForAColourOnTheCurrentOne)
{
    ColorSelector selector(nullptr);
    selector.setValue(QColor(1, 2, 3));
    QSignalSpy spy(&selector, &ColorSelector::valueChanged);
    ScriptedPrompter prompter;
    // The first click is answered with cancel and the second with (40, 50, 60).
    prompter.answerCancel().answerColor(QColor(40, 50, 60));

    QTest::mouseClick(selector.findChild<QPushButton*>(), Qt::LeftButton);
    ASSERT_EQ(prompter.requests().size(), 1u);
    EXPECT_EQ(prompter.last().kind, VxPromptRequest::Kind::Color);
    // The prompt starts on the current colour and is parented to the selector.
    EXPECT_EQ(prompter.last().color, QColor(1, 2, 3));
    EXPECT_EQ(prompter.last().parent, &selector);
    EXPECT_EQ(selector.value(), QColor(1, 2, 3)); // cancelled: nothing changes
    EXPECT_EQ(spy.count(), 0);

    QTest::mouseClick(selector.findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_EQ(selector.value(), QColor(40, 50, 60));
    EXPECT_EQ(colorSelectorStyle(selector), "background-color:rgb(40,50,60)");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<QColor>(), QColor(40, 50, 60));
}

} // namespace
} // namespace voxira
