/*
 * Tests CollinearVertexRemoval on a table of small integer curves. Each curve is run twice, once
 * with the default setting and once with setRepeat(true), and the test checks the coordinates
 * left, the open flag and the vertex store. A second test checks that apply rejects
 * one-dimensional curves with SizeError and leaves them unchanged, and that it accepts an empty
 * two-dimensional curve.
 */
#include "core/analysis/CollinearVertexRemoval.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/geometry/CurveTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

TEST(CollinearVertexRemoval, KnownCurves)
{
    // once holds the coordinates expected with the default setting, and repeated those expected
    // after setRepeat(true).
    struct Case {
        const char* name;
        Points input;
        bool open;
        Points once;
        Points repeated;
    };
    // Closed, each edge midpoint lies on its neighbours' line and goes. Open, {0,1} is the last
    // vertex and stays, as the second case shows.
    const Points square = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    // In the uncovering case, {2,0} lies between two {0,0} neighbours and goes, which leaves two
    // adjacent {0,0}; only with repeat is that duplicate dropped too. In the neighbours case,
    // {2,1} goes first, and {2,2} is then tested against {2,0} and {4,0}, so it stays. In the
    // 32-bit corner, the edge product is 65536·65536 = 2^32, which a 32-bit int cannot hold, yet
    // the corner must stay.
    const std::vector<Case> cases = {
        {"closed square with its edge midpoints",
         square,
         false,
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}},
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
        {"the same square open: its last vertex stays",
         square,
         true,
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}},
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}}},
        {"open diagonal",
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}},
         true,
         {{0, 0}, {3, 3}},
         {{0, 0}, {3, 3}}},
        {"vertex 0 is never a candidate",
         {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}},
         false,
         {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}},
         {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        {"runs of repeated vertices",
         {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {2, 5}},
         true,
         {{0, 0}, {1, 0}, {1, 1}, {2, 5}},
         {{0, 0}, {1, 0}, {1, 1}, {2, 5}}},
        {"a spike back along its line",
         {{0, 0}, {2, 0}, {1, 0}},
         true,
         {{0, 0}, {1, 0}},
         {{0, 0}, {1, 0}}},
        {"closed of two: both neighbours are vertex 0",
         {{0, 0}, {4, 7}},
         false,
         {{0, 0}},
         {{0, 0}}},
        {"a removal uncovers a repeated vertex",
         {{0, 0}, {2, 0}, {0, 0}, {0, 3}},
         true,
         {{0, 0}, {0, 0}, {0, 3}},
         {{0, 0}, {0, 3}}},
        {"no three collinear",
         {{0, 0}, {5, 0}, {5, 3}, {10, 3}},
         true,
         {{0, 0}, {5, 0}, {5, 3}, {10, 3}},
         {{0, 0}, {5, 0}, {5, 3}, {10, 3}}},
        {"neighbours at the moment of the test",
         {{0, 0}, {2, 0}, {2, 1}, {2, 2}, {4, 0}, {5, 5}},
         true,
         {{0, 0}, {2, 0}, {2, 2}, {4, 0}, {5, 5}},
         {{0, 0}, {2, 0}, {2, 2}, {4, 0}, {5, 5}}},
        {"a corner whose products pass 32 bits",
         {{65536, 65536}, {65536, 0}, {0, 0}},
         true,
         {{65536, 65536}, {65536, 0}, {0, 0}},
         {{65536, 65536}, {65536, 0}, {0, 0}}},
        {"a line beyond the 32-bit products",
         {{-60000, -60000}, {0, 0}, {60000, 60000}},
         true,
         {{-60000, -60000}, {60000, 60000}},
         {{-60000, -60000}, {60000, 60000}}},
        {"too short to have a candidate",
         {{0, 0}, {1, 1}},
         true,
         {{0, 0}, {1, 1}},
         {{0, 0}, {1, 1}}},
        {"one closed vertex", {{3, 3}}, false, {{3, 3}}, {{3, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool repeat : {false, true}) {
            Curve<int> curve = makeCurve<int>(c.input, c.open);
            // This copy shares the curve's server before apply. After apply it must still show the
            // full input on that same server, so removal only changes which vertices the curve
            // uses.
            const Curve<int> sharer(curve);
            CollinearVertexRemoval removal;
            if (repeat) removal.setRepeat(true);
            removal.apply(curve);
            EXPECT_EQ(coordinates(curve), repeat ? c.repeated : c.once) << "repeat " << repeat;
            EXPECT_EQ(curve.isOpen(), c.open);
            // The store keeps every coordinate.
            EXPECT_EQ(curve.server(), sharer.server());
            EXPECT_EQ(coordinates(sharer), c.input);
        }
    }
}

TEST(CollinearVertexRemoval, CurvesWithoutTwoCoordinates)
{
    CollinearVertexRemoval removal;
    // Each vertex has one coordinate, which apply refuses.
    Curve<int> line = makeCurve<int>({{0}, {1}, {2}}, true);
    expectError<SizeError>([&] { removal.apply(line); },
                           "void CollinearVertexRemoval::apply(Curve<int>&)",
                           "The curve has fewer than two coordinates");
    // The refused curve keeps all three vertices.
    EXPECT_EQ(line.size(), 3);
    // A two-dimensional curve with no vertex is accepted, and nothing is removed.
    Curve<int> empty(2, 0, 0, 0, false);
    removal.apply(empty);
    EXPECT_EQ(empty.size(), 0);
}
