/*
 * Drives a shown BlackWhiteDoubleSlider with QTest mouse events and records each valuesChanged
 * through a signal spy. An x position on the 100-pixel width maps to the level x / 100. The tests
 * check how dragging one handle clamps or pushes the other, that black wins where both discs are
 * hit, and what is painted.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "gui/shell/BlackWhiteDoubleSlider.h"

namespace voxira {
namespace {

// A shown slider with a recorder of its levels; the mouse is driven through QTest.
class BlackWhiteSliderTest : public ::testing::Test {
protected:
    // spy is built in the initializer list from the address of slider, which is declared first and
    // so already exists.
    BlackWhiteSliderTest() : spy(&slider, &BlackWhiteDoubleSlider::valuesChanged) { slider.show(); }

    // Every event is at y = 5, the middle of the 10-pixel height.
    void press(int x) { QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(x, 5)); }
    void move(int x) { QTest::mouseMove(&slider, QPoint(x, 5)); }
    void release(int x) { QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(x, 5)); }
    void drag(int from, int to)
    {
        press(from);
        move(to);
        release(to);
    }
    // The last levels announced.
    std::pair<float, float> levels() const
    {
        // Needs at least one recorded announcement.
        return {spy.last().at(0).toFloat(), spy.last().at(1).toFloat()};
    }
    // Black at 0.5, white at 1: the black handle dragged from 0 to 50.
    void startAtHalf()
    {
        // Dragging from x = 0 takes the black handle, which starts at level 0.
        drag(0, 50);
        ASSERT_FLOAT_EQ(levels().first, 0.5f);
        ASSERT_FLOAT_EQ(levels().second, 1.0f);
        spy.clear();
    }

    BlackWhiteDoubleSlider slider{nullptr};
    QSignalSpy spy;
};

TEST_F(BlackWhiteSliderTest, HasAFixedSizeAndHandlesHitByDisc)
{
    EXPECT_EQ(slider.size(), QSize(100, 10));
    EXPECT_EQ(slider.minimumSize(), QSize(100, 10));
    EXPECT_EQ(slider.maximumSize(), QSize(100, 10));
    struct Hit {
        QPoint point;
        float level;
        bool hits;
    };
    // Handles are discs of radius 5 centred at x = level * 100, y = 5, with the edge counting as a
    // hit. (3, 1) lies 5 from (0, 5) and hits; (4, 1) lies 5.66 away and misses.
    const Hit hits[] = {{{0, 5}, 0.0f, true},   {{5, 5}, 0.0f, true},  {{6, 5}, 0.0f, false},
                        {{3, 1}, 0.0f, true},   {{4, 1}, 0.0f, false}, {{50, 0}, 0.5f, true},
                        {{100, 5}, 1.0f, true}, {{94, 5}, 1.0f, false}};
    for (const auto& h : hits)
        EXPECT_EQ(slider.isOnHandle(h.point, h.level), h.hits) << h.point.x() << "," << h.point.y();
}

TEST_F(BlackWhiteSliderTest, BlackDraggedToTheRightEndStopsOnePixelShort)
{
    startAtHalf();
    drag(50, 100);
    // Black stops one pixel below white at 1.
    EXPECT_FLOAT_EQ(levels().first, 0.99f);
    EXPECT_FLOAT_EQ(levels().second, 1.0f);
}

TEST_F(BlackWhiteSliderTest, WhiteDraggedPastTheLeftEndPushesBlack)
{
    startAtHalf();
    drag(100, -20);
    EXPECT_FLOAT_EQ(levels().first, 0.0f);
    // White stops one pixel above 0 and pushes black down to 0.
    EXPECT_FLOAT_EQ(levels().second, 0.01f);
}

TEST_F(BlackWhiteSliderTest, BlackPushesWhiteOnePixelAhead)
{
    drag(100, 30); // white to 0.3
    spy.clear();
    drag(0, 60);
    EXPECT_FLOAT_EQ(levels().first, 0.6f);
    EXPECT_FLOAT_EQ(levels().second, 0.61f);
}

TEST_F(BlackWhiteSliderTest, BlackWinsWhereTheHandlesOverlap)
{
    drag(100, 4); // white at 0.04 overlaps black at 0
    spy.clear();
    // x = 2 lies inside both discs, white's at 4 and black's at 0, and the black handle is taken.
    drag(2, 40);
    EXPECT_FLOAT_EQ(levels().first, 0.4f);
    EXPECT_FLOAT_EQ(levels().second, 0.41f);
}

TEST_F(BlackWhiteSliderTest, MovesWithoutAHandleStillAnnounceTheUnchangedLevels)
{
    startAtHalf();
    press(25);
    move(30);
    move(70);
    release(70);
    // Pressing at 25 hits no handle, yet the gesture announces twice, each time with the unchanged
    // levels.
    ASSERT_EQ(spy.count(), 2);
    for (const auto& args : spy) {
        EXPECT_FLOAT_EQ(args.at(0).toFloat(), 0.5f);
        EXPECT_FLOAT_EQ(args.at(1).toFloat(), 1.0f);
    }
}

TEST_F(BlackWhiteSliderTest, DoubleClickResetsAndAnnounces)
{
    startAtHalf();
    QTest::mouseDClick(&slider, Qt::LeftButton, {}, QPoint(80, 5));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FLOAT_EQ(levels().first, 0.0f);
    EXPECT_FLOAT_EQ(levels().second, 1.0f);
    // reset announces too, even when called directly.
    slider.reset();
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(BlackWhiteSliderTest, PaintsTheGradientAndBothHandles)
{
    startAtHalf();
    const QImage image = slider.grab().toImage();
    // The black handle's disc is centred on x = 50, the white one's on the right edge.
    EXPECT_EQ(QColor(image.pixel(50, 5)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(97, 5)), QColor(Qt::white));
    // Left of the black disc the gradient is dark, between the discs it is light.
    EXPECT_LT(qGray(image.pixel(20, 5)), 90);
    EXPECT_GT(qGray(image.pixel(80, 5)), 160);
}

} // namespace
} // namespace voxira
