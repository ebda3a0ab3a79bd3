/*
 * Tests the helpers that keep a top-level window's placement in QSettings. track stores position
 * and size under two keys as the window moves and resizes. trackGeometry stores one rectangle, and
 * only on resize. restore applies stored values, or falls back to the top-left corner and a given
 * default size. The fixture removes the test group before and after each test, so stored values
 * never carry over between tests.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QTest>
#include <QWidget>

#include "gui/shell/VxWindowGeometrySettings.h"

using namespace voxira;

namespace {

const QString posKey = QStringLiteral("geometryTestWindow/pos");
const QString sizeKey = QStringLiteral("geometryTestWindow/size");
const QString geometryKey = QStringLiteral("geometryTestWindow/geometry");

class WindowGeometrySettings : public ::testing::Test {
protected:
    void SetUp() override { QSettings().remove(QStringLiteral("geometryTestWindow")); }
    void TearDown() override { QSettings().remove(QStringLiteral("geometryTestWindow")); }

    // A shown top-level window, so moves and resizes reach it at once.
    static void show(QWidget& window)
    {
        window.setGeometry(100, 100, 300, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

TEST_F(WindowGeometrySettings, MovingAndResizingAWindowStoresItsPositionAndSizeUnderItsKeys)
{
    QWidget window;
    VxWindowGeometrySettings::track(&window, posKey, sizeKey);
    show(window);

    window.move(40, 30);
    // QTRY_COMPARE keeps running the event loop until the stored position catches up, since the
    // setting is not written at once.
    QTRY_COMPARE(QSettings().value(posKey).toPoint(), window.pos());
    EXPECT_EQ(window.pos(), QPoint(40, 30));
    window.resize(420, 310);
    QTRY_COMPARE(QSettings().value(sizeKey).toSize(), QSize(420, 310));
    EXPECT_EQ(QSettings().value(posKey).toPoint(), QPoint(40, 30));
    // Position and size tracking never writes the combined geometry key.
    EXPECT_FALSE(QSettings().contains(geometryKey));
}

TEST_F(WindowGeometrySettings, AWindowKeepingOneRectangleStoresItsGeometryAtEveryResizeOnly)
{
    QWidget window;
    VxWindowGeometrySettings::trackGeometry(&window, geometryKey);
    show(window);

    window.resize(420, 310);
    QTRY_COMPARE(QSettings().value(geometryKey).toRect().size(), QSize(420, 310));
    EXPECT_EQ(QSettings().value(geometryKey).toRect(), window.geometry());
    const QRect stored = window.geometry();
    window.move(60, 70);
    // One turn of the event loop lets the move be handled; the stored rectangle must still be the
    // one from the resize.
    QTest::qWait(0);
    EXPECT_EQ(QSettings().value(geometryKey).toRect(), stored);
    EXPECT_FALSE(QSettings().contains(posKey));
    EXPECT_FALSE(QSettings().contains(sizeKey));
}

TEST_F(WindowGeometrySettings, AWindowReopensAtTheStoredPlaceOrAtTheTopLeftWithItsDefaultSize)
{
    QWidget fresh;
    // With nothing stored, the window goes to (0,0) with the given default size.
    VxWindowGeometrySettings::restore(&fresh, posKey, sizeKey, QSize(321, 234));
    EXPECT_EQ(fresh.pos(), QPoint(0, 0));
    EXPECT_EQ(fresh.size(), QSize(321, 234));

    QSettings().setValue(posKey, QPoint(25, 35));
    QSettings().setValue(sizeKey, QSize(410, 290));
    QWidget stored;
    VxWindowGeometrySettings::restore(&stored, posKey, sizeKey, QSize(321, 234));
    EXPECT_EQ(stored.pos(), QPoint(25, 35));
    EXPECT_EQ(stored.size(), QSize(410, 290));
}

} // namespace
