/*
 * Tests ViewerAnimation, which moves a current index over a list of painters and shows a window of
 * frames from that index. AnimationFrames builds frames as ShapeViewerPainterGL wrappers over
 * vertex painters and reads visibility back from the inner painters. The tests start the animation
 * with toggle, step it by hand with makeOneStep or let its timer run, and read the index both from
 * the getter and from the currentIndexChanged signal.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>

#include <climits>
#include <memory>
#include <vector>

#include "core/geometry/Vertices.h"
#include "core/gl/VerticesPainterGL.h"
#include "gui/windows/viewer/ShapeViewerPainterGL.h"
#include "gui/windows/viewer/ViewerAnimation.h"
#include "tests/gui/windows/ViewerTestSupport.h"

namespace voxira {
namespace {

// n shape viewer painters over vertex painters, all visible, as the animation's frames.
struct AnimationFrames {
    // Painters and viewers are owned here and stay alive while frames points to them. Viewer i
    // wraps painter i.
    explicit AnimationFrames(int n)
    {
        for (int i = 0; i < n; ++i) {
            painters.push_back(std::make_unique<VerticesPainterGL<float>>());
            viewers.push_back(std::make_unique<ShapeViewerPainterGL>());
            viewers.back()->setPainter(painters.back().get());
            frames.append(viewers.back().get());
        }
    }
    // The frames that are visible, by index.
    std::vector<int> visible() const
    {
        std::vector<int> v;
        // Visibility is read from the inner painters, which is where the animation's changes
        // through the wrappers show.
        for (size_t i = 0; i < painters.size(); ++i)
            if (painters[i]->isVisible()) v.push_back(int(i));
        return v;
    }
    std::vector<std::unique_ptr<VerticesPainterGL<float>>> painters;
    std::vector<std::unique_ptr<ShapeViewerPainterGL>> viewers;
    QList<PainterGL<float>*> frames;
};

TEST(ViewerAnimation, StartsStopped)
{
    ViewerAnimation a;
    EXPECT_FALSE(a.isActive());
    EXPECT_EQ(a.getStep(), 2);
    EXPECT_FALSE(a.isLoop());
    EXPECT_EQ(a.getInterval(), 50);
    EXPECT_TRUE(a.getPainters().isEmpty());
}

// Each position shows the frames from its index up to index + step - 1, cut at the end of the
// list. On the way back it shows index and index + 1, as in "back and forth": 4, then 3 showing
// {3, 4}, then 1 showing {1, 2}. A step of 0 or below shows nothing, and a negative step walks the
// loop backward from 0 to 3, 2, 1. The huge steps stay at 0.
TEST(ViewerAnimation, IndexAndVisibilitySequences)
{
    using Frames = std::vector<int>;
    const struct {
        const char* name;
        int frames, step;
        bool loop;
        std::vector<int> indices;
        std::vector<Frames> shown;
    } cases[] = {
        {"loop", 5, 2, true, {0, 2, 4, 0, 2}, {{0, 1}, {2, 3}, {4}, {0, 1}, {2, 3}}},
        {"back and forth",
         5,
         2,
         false,
         {0, 2, 4, 3, 1, 0, 2, 4, 3},
         {{0, 1}, {2, 3}, {4}, {3, 4}, {1, 2}, {0, 1}, {2, 3}, {4}, {3, 4}}},
        {"step 1", 3, 1, true, {0, 1, 2, 0}, {{0}, {1}, {2}, {0}}},
        {"one frame", 1, 3, false, {0, 0, 0}, {{0}, {0}, {0}}},
        {"step 0", 3, 0, true, {0, 0, 0}, {{}, {}, {}}},
        {"negative step", 4, -1, true, {0, 3, 2, 1}, {{}, {}, {}, {}}},
        {"huge step", 3, INT_MAX, true, {0, 0, 0}, {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}},
        {"huge backward step", 3, INT_MIN + 1, false, {0, 0}, {{}, {}}},
    };
    for (const auto& c : cases) {
        AnimationFrames f(c.frames);
        ViewerAnimation a;
        a.setPainters(f.frames);
        a.setStep(c.step);
        a.setLoop(c.loop);
        QSignalSpy indices(&a, &ViewerAnimation::currentIndexChanged);
        // Starting the animation emits index 0 at once, so indices.last() already holds a value at
        // tick 0.
        a.toggle();
        EXPECT_TRUE(a.isActive()) << c.name;
        for (size_t i = 0; i < c.indices.size(); ++i) {
            // Steps by hand instead of waiting for the timer, which keeps the sequence exact.
            if (i > 0) a.makeOneStep();
            EXPECT_EQ(a.getCurrentIndex(), c.indices[i]) << c.name << " tick " << i;
            EXPECT_EQ(indices.last().at(0).toInt(), c.indices[i]) << c.name;
            EXPECT_EQ(f.visible(), c.shown[i]) << c.name << " tick " << i;
        }
        a.toggle();
        EXPECT_FALSE(a.isActive());
        // The frames stay as the last position left them.
        EXPECT_EQ(f.visible(), c.shown.back()) << c.name;
    }
}

// The list holds the quad at entry 0 and the frames at entries 1 and 2. With step 2, index 1 shows
// entries 1 and 2, which are frames 0 and 1. Index 2 shows only entry 2, which is frame 1. The
// quad is never touched.
TEST(ViewerAnimation, LeavesOtherPaintersAloneAndEmitsWithoutFrames)
{
    testing::ViewerQuadPainter quad(0, 1, 2, 3);
    AnimationFrames f(2);
    ViewerAnimation a;
    a.setPainters({&quad, f.frames[0], f.frames[1]});
    a.setCurrentIndex(1);
    EXPECT_EQ(f.visible(), std::vector<int>({0, 1}));
    a.setCurrentIndex(2);
    EXPECT_EQ(f.visible(), std::vector<int>({1}));

    // With no painters, each setCurrentIndex still emits, but the index stays 0.
    ViewerAnimation empty;
    QSignalSpy indices(&empty, &ViewerAnimation::currentIndexChanged);
    empty.setCurrentIndex(5);
    empty.setCurrentIndex(-3);
    ASSERT_EQ(indices.count(), 2);
    EXPECT_EQ(empty.getCurrentIndex(), 0);
}

// A 1 ms interval makes the timer fire within the wait. Changing the interval while the animation
// runs, even to a negative value, keeps it active.
TEST(ViewerAnimation, IntervalRetimesARunningTimer)
{
    AnimationFrames f(3);
    ViewerAnimation a;
    a.setPainters(f.frames);
    a.setInterval(1);
    QSignalSpy indices(&a, &ViewerAnimation::currentIndexChanged);
    a.toggle();
    EXPECT_TRUE(indices.wait(2000));
    a.setInterval(-10); // counts as 0 ms
    EXPECT_TRUE(a.isActive());
    a.setInterval(1000);
    a.toggle();
    EXPECT_FALSE(a.isActive());
}

} // namespace
} // namespace voxira
