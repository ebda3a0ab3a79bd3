/*
 * Tests the combo box of image transparency modes. It has five fixed entries whose data is their
 * row, and its typed activated signal fires only on a user's choice. Item data that is not a mode
 * falls back to Addition. The mode type must also be registered with Qt's meta-type system under
 * its name.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "gui/shell/VxImageTransparencyModeComboBox.h"

namespace voxira {
namespace {

TEST(VxImageTransparencyModeComboBox, ListsTheFiveModesWithTheirData)
{
    VxImageTransparencyModeComboBox box(nullptr);
    EXPECT_FALSE(box.isEditable());
    const QStringList texts = {"Addition", "Subtraction", "Multiplication", "Minimum", "Maximum"};
    ASSERT_EQ(box.count(), texts.size());
    for (int i = 0; i < box.count(); ++i) {
        EXPECT_EQ(box.itemText(i), texts[i]);
        // Each item's data equals its row, so the data maps straight onto ImageTransparencyMode
        // values.
        EXPECT_EQ(box.itemData(i).toInt(), i);
        EXPECT_TRUE(box.itemIcon(i).isNull());
    }
    EXPECT_EQ(QMetaType::fromName("ImageTransparencyMode"),
              QMetaType::fromType<ImageTransparencyMode>());
}

TEST(VxImageTransparencyModeComboBox, EmitsOnlyOnAChoiceByTheUser)
{
    VxImageTransparencyModeComboBox box(nullptr);
    QSignalSpy spy(&box,
                   qOverload<ImageTransparencyMode>(&VxImageTransparencyModeComboBox::activated));
    // Changing the index from code emits nothing; only the keyboard use below does.
    box.setCurrentIndex(3);
    EXPECT_EQ(spy.count(), 0);

    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    // From index 3, Down moves to the last entry, Maximum, and Home then jumps back to the first,
    // Addition.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.currentIndex(), 4);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<ImageTransparencyMode>(), ImageTransparencyMaximum);

    QTest::keyClick(&box, Qt::Key_Home);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).value<ImageTransparencyMode>(), ImageTransparencyAddition);
}

TEST(VxImageTransparencyModeComboBox, DataThatIsNoModeGivesAddition)
{
    VxImageTransparencyModeComboBox box(nullptr);
    QSignalSpy spy(&box,
                   qOverload<ImageTransparencyMode>(&VxImageTransparencyModeComboBox::activated));
    // Row 2's data becomes a string, so activating it gives Addition instead of Multiplication,
    // while row 1 still maps to Subtraction.
    box.setItemData(2, QString("not a mode"));
    box.itemActivation(2);
    box.itemActivation(1);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).value<ImageTransparencyMode>(), ImageTransparencyAddition);
    EXPECT_EQ(spy.at(1).at(0).value<ImageTransparencyMode>(), ImageTransparencySubtraction);
}

} // namespace
} // namespace voxira
