/*
 * Checks that a VxSplitter tied to a settings key takes its default sizes while the store holds
 * nothing, writes its state to that key when the handle is dragged, and gets that state back in a
 * later splitter built with the same key. SetUp and TearDown remove the key, so each test starts
 * with an empty store and leaves none behind. The fixture adds its widgets with sizes, resizes,
 * and calls restoreSizes before showing.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "gui/shell/VxSplitter.h"

namespace voxira {
namespace {

const char* const splitterTestKey = "splitterTestSplitter";

// A shown splitter of two labels with default sizes 60 and 140.
struct SplitterFixture {
    SplitterFixture() : splitter(nullptr, splitterTestKey)
    {
        splitter.addWidget(new QLabel("left"), 60);
        splitter.addWidget(new QLabel("right"), 140);
        // The width is the two default sizes plus one handle, so 60 and 140 fit exactly and
        // sizes() can equal them without being scaled.
        splitter.resize(200 + splitter.handleWidth(), 50);
        splitter.restoreSizes();
        splitter.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&splitter));
    }
    // Drags the handle between the two widgets by dx pixels, as the user would.
    void dragHandle(int dx)
    {
        // Handle 0 of a QSplitter is never shown, so handle 1 is the one between the two labels.
        QSplitterHandle* handle = splitter.handle(1);
        const QPoint centre = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, centre);
        // Moving half of dx and then all of it gives a move while the button is down before the
        // release, as a real drag does.
        QTest::mouseMove(handle, centre + QPoint(dx / 2, 0));
        QTest::mouseMove(handle, centre + QPoint(dx, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, centre + QPoint(dx, 0));
    }
    VxSplitter splitter;
};

class VxSplitterTest : public ::testing::Test {
protected:
    void SetUp() override { QSettings().remove(splitterTestKey); }
    void TearDown() override { QSettings().remove(splitterTestKey); }
};

TEST_F(VxSplitterTest, TakesItsDefaultSizesWhileTheStoreHasNoState)
{
    SplitterFixture f;
    EXPECT_EQ(f.splitter.sizes(), QList<int>({60, 140}));
    // Taking the defaults writes nothing to the store; only a move does.
    EXPECT_FALSE(QSettings().contains(splitterTestKey));
}

TEST_F(VxSplitterTest, StoresItsStateAtEveryMoveAndRestoresItNextTime)
{
    QList<int> moved;
    {
        SplitterFixture f;
        f.dragHandle(40);
        moved = f.splitter.sizes();
        EXPECT_NE(moved, QList<int>({60, 140}));
        ASSERT_TRUE(QSettings().contains(splitterTestKey));
        EXPECT_EQ(QSettings().value(splitterTestKey).toByteArray(), f.splitter.saveState());
    }
    SplitterFixture again;
    EXPECT_EQ(again.splitter.sizes(), moved);
}

TEST_F(VxSplitterTest, WithoutDefaultSizesRestoringChangesNothing)
{
    VxSplitter splitter(nullptr, splitterTestKey);
    // The base class addWidget gives VxSplitter no default size, so restoreSizes has nothing to
    // apply, and the store is empty after SetUp.
    splitter.QSplitter::addWidget(new QLabel("a"));
    splitter.QSplitter::addWidget(new QLabel("b"));
    splitter.setSizes({30, 70});
    const QList<int> before = splitter.sizes();
    splitter.restoreSizes();
    EXPECT_EQ(splitter.sizes(), before);
}

} // namespace
} // namespace voxira
