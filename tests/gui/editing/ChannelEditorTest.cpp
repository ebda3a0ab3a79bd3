/*
 * Tests VxChannelEditor, a widget with a group box titled "Channel selector " and four radio
 * buttons: intensity, red, green and blue. Colour types 0 to 3 check one fixed channel and disable
 * the box. Types 4 and 5 enable it with intensity checked, and any other type leaves the widget as
 * it was. getChannel reports the index of the checked button and reads 0 when nothing is checked.
 * channelChecks turns the four check states into one string, so a whole state is compared in a
 * single expectation.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QRadioButton>
#include <QTest>

#include <string>

#include "gui/editing/VxChannelEditor.h"

using namespace voxira;

namespace {

// "I---" when only "Intensity" is checked; the letters follow the button order.
std::string channelChecks(const VxChannelEditor& editor)
{
    std::string s;
    const char* letters = "IRGB";
    // Channels 0 to 3 are read in button order, so position i of the string belongs to button i.
    for (int channel = 0; channel < 4; ++channel)
        s += editor.channelButton(channel)->isChecked() ? letters[channel] : '-';
    return s;
}

} // namespace

TEST(VxChannelEditor, StartsDisabledWithNothingCheckedAndReadsIntensity)
{
    VxChannelEditor editor;
    EXPECT_EQ(editor.selector()->title(), "Channel selector ");
    EXPECT_FALSE(editor.selector()->isEnabled());
    EXPECT_EQ(channelChecks(editor), "----");
    EXPECT_EQ(editor.getChannel(), 0);
    QStringList texts;
    for (int channel = 0; channel < 4; ++channel)
        texts << editor.channelButton(channel)->text();
    EXPECT_EQ(texts, (QStringList{"Intensity", "Red channel", "Green channel", "Blue channel"}));
}

TEST(VxChannelEditor, EachColourTypeFixesOrOffersTheChoice)
{
    struct Case {
        int type;
        bool enabled;
        std::string checks;
        int channel;
    };
    // Each row gives the colour type, whether the box is enabled, the expected check string and
    // the channel getChannel should return.
    const Case cases[] = {{0, false, "I---", 0}, {1, false, "-R--", 1}, {2, false, "--G-", 2},
                          {3, false, "---B", 3}, {4, true, "I---", 0},  {5, true, "I---", 0}};
    for (const Case& c : cases) {
        // From every other state, so that a leftover check would show.
        for (int before : {0, 1, 2, 3, 4, 5}) {
            VxChannelEditor editor;
            editor.setColorType(before);
            editor.setColorType(c.type);
            EXPECT_EQ(editor.selector()->isEnabled(), c.enabled) << c.type << " after " << before;
            EXPECT_EQ(channelChecks(editor), c.checks) << c.type << " after " << before;
            EXPECT_EQ(editor.getChannel(), c.channel) << c.type << " after " << before;
        }
    }
}

TEST(VxChannelEditor, TheUserPicksAChannelOfColourImages)
{
    VxChannelEditor editor;
    // The editor is shown so the simulated clicks act on a visible widget.
    editor.show();
    editor.setColorType(4);
    // The order 2, 3, 1, 0 moves the check away from the previous button each time and ends back
    // on intensity.
    for (int channel : {2, 3, 1, 0}) {
        QTest::mouseClick(editor.channelButton(channel), Qt::LeftButton);
        EXPECT_EQ(editor.getChannel(), channel);
    }
    // A fixed choice cannot be changed by a click.
    editor.setColorType(2);
    QTest::mouseClick(editor.channelButton(3), Qt::LeftButton);
    EXPECT_EQ(editor.getChannel(), 2);
}

TEST(VxChannelEditor, UnknownColourTypesLeaveEverythingAsItWas)
{
    VxChannelEditor editor;
    editor.setColorType(4);
    QTest::mouseClick(editor.channelButton(3), Qt::LeftButton);
    // Types 6, 7, 100 and -1 lie outside 0 to 5. After blue was clicked under type 4, the box
    // stays enabled with "---B".
    for (int type : {6, 7, 100, -1}) {
        editor.setColorType(type);
        EXPECT_TRUE(editor.selector()->isEnabled()) << type;
        EXPECT_EQ(channelChecks(editor), "---B") << type;
    }
    // A fresh editor given an unknown type keeps its disabled, unchecked start. setSelectorEnabled
    // then enables the box directly.
    VxChannelEditor fresh;
    fresh.setColorType(6);
    EXPECT_FALSE(fresh.selector()->isEnabled());
    EXPECT_EQ(channelChecks(fresh), "----");
    fresh.setSelectorEnabled(true);
    EXPECT_TRUE(fresh.selector()->isEnabled());
}
