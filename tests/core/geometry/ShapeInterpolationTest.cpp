/*
 * Tests how ShapeInterpolation::apply writes a blend of the source and target vertices into an
 * output shape, at a step from 0 to 1. The fixture sets one two-vertex source and one two-vertex
 * target. Each test then calls apply on a different kind of output: a fresh shape, a copy that
 * shares the source's server, or the source or target itself. The tests check the coordinates
 * written and that no other shape changes. Refused calls are checked for their exception type,
 * their function text and their message, and must leave the output as it was.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/geometry/ShapeInterpolation.h"
#include "core/geometry/Vertices.h"
#include "tests/core/geometry/GeometryTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

// A source and a target of two vertices each, set on one interpolation.
template <class T> class ShapeInterpolationTest : public ::testing::Test {
protected:
    // Both shapes are set before any test body runs, because apply refuses to run unless it has a
    // source and a target.
    ShapeInterpolationTest()
    {
        blend.setSource(source);
        blend.setTarget(target);
    }

    // Each target vertex is its source vertex plus (2, 2), so a step s gives source + s*(2, 2);
    // for example, 0.25 gives (0.5, 0.5) and (2.5, 0.5).
    Vertices<T> source = makeVertices<T>({{0, 0}, {2, 0}});
    Vertices<T> target = makeVertices<T>({{2, 2}, {4, 2}});
    ShapeInterpolation<T> blend;
};
TYPED_TEST_SUITE(ShapeInterpolationTest, FloatGeometryTypes);

// The function text that every error raised by apply reports; the error tests compare against it.
const char* const kApplyWhere = "void ShapeInterpolation<T>::apply(const T, Shape<T>&)";

} // namespace

TYPED_TEST(ShapeInterpolationTest, StepsBetweenSourceAndTarget)
{
    using T = TypeParam;
    auto& source = this->source;
    auto& target = this->target;
    auto& blend = this->blend;

    const struct {
        double step;
        Points expected;
    } cases[] = {
        {0, {{0, 0}, {2, 0}}},
        {0.5, {{1, 1}, {3, 1}}},
        {0.25, {{0.5, 0.5}, {2.5, 0.5}}},
        {1, {{2, 2}, {4, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Vertices<T> out;
        // The output starts with no vertices, and apply fills in both of them.
        blend.apply(static_cast<T>(c.step), out);
        EXPECT_EQ(coordinates(out), c.expected);
        // The output has a server of its own.
        EXPECT_NE(out.server(), source.server());
        EXPECT_NE(out.server(), target.server());
    }
}

TYPED_TEST(ShapeInterpolationTest, OutputWritesStayPrivate)
{
    using T = TypeParam;
    auto& source = this->source;
    auto& target = this->target;
    auto& blend = this->blend;
    for (double step : {0.0, 0.5, 1.0}) {
        // Built as a copy that shares the source's server.
        Vertices<T> out(source);
        blend.apply(static_cast<T>(step), out);
        // Whatever the step, moving the output must not move the source or the target, even though
        // the output began on the source's server.
        out.translate(point<T>({100, 100}));
        EXPECT_EQ(coordinates(source), (Points{{0, 0}, {2, 0}}));
        EXPECT_EQ(coordinates(target), (Points{{2, 2}, {4, 2}}));
    }
}

TYPED_TEST(ShapeInterpolationTest, SourceOrTargetAsOutput)
{
    using T = TypeParam;
    auto& source = this->source;
    auto& target = this->target;
    auto& blend = this->blend;
    // This copy keeps seeing the target's old coordinates after the target is overwritten below.
    Vertices<T> sharing(target);
    // Into the target: its vertices are read from the old server before it is overwritten.
    blend.apply(static_cast<T>(0.5), target);
    EXPECT_EQ(coordinates(target), (Points{{1, 1}, {3, 1}}));
    EXPECT_EQ(coordinates(sharing), (Points{{2, 2}, {4, 2}}));
    // Into the source: blended in place.
    blend.apply(static_cast<T>(0.5), source);
    EXPECT_EQ(coordinates(source), (Points{{0.5, 0.5}, {2.5, 0.5}}));
}

TYPED_TEST(ShapeInterpolationTest, RefusedCallsLeaveTheOutput)
{
    using T = TypeParam;
    auto& source = this->source;
    auto& target = this->target;
    auto& blend = this->blend;
    // A one-vertex output that differs from every possible result, so any partial write would
    // show.
    Vertices<T> out = makeVertices<T>({{9, 9}});
    const Points kept{{9, 9}};

    ShapeInterpolation<T> noTarget;
    noTarget.setSource(source);
    expectError<ProgramError>([&] { noTarget.apply(static_cast<T>(0.5), out); }, kApplyWhere,
                              "Missing source and/or target shape");
    ShapeInterpolation<T> noSource;
    noSource.setTarget(target);
    expectError<ProgramError>([&] { noSource.apply(static_cast<T>(0.5), out); }, kApplyWhere,
                              "Missing source and/or target shape");
    // Steps just outside [0, 1] on either side are refused as usage errors.
    for (double step : {-0.1, 1.1}) {
        expectError<UsageError>([&] { blend.apply(static_cast<T>(step), out); }, kApplyWhere,
                                "Interpolation step out of [0-1] range");
    }
    EXPECT_EQ(coordinates(out), kept);

    Vertices<T> shortTarget = makeVertices<T>({{2, 2}});
    ShapeInterpolation<T> tooShort;
    tooShort.setSource(source);
    tooShort.setTarget(shortTarget);
    // With two source vertices and one target vertex, any blending step is refused as a size
    // error.
    expectError<SizeError>([&] { tooShort.apply(static_cast<T>(0.5), out); }, kApplyWhere,
                           "The target shape has fewer vertices than the source shape");
    EXPECT_EQ(coordinates(out), kept);
    // Without blending the short target does not matter.
    tooShort.apply(0, out);
    EXPECT_EQ(coordinates(out), (Points{{0, 0}, {2, 0}}));

    // A step that is not a number passes the range test and blends nothing.
    blend.apply(std::numeric_limits<T>::quiet_NaN(), out);
    EXPECT_EQ(coordinates(out), (Points{{0, 0}, {2, 0}}));
}

TYPED_TEST(ShapeInterpolationTest, VerticesOfAnotherDimension)
{
    using T = TypeParam;
    Vertices<T> solid = makeVertices<T>({{2, 2, 2}, {4, 2, 2}});
    ShapeInterpolation<T>& blend = this->blend;
    // The target becomes 3-D while the source stays 2-D, so the error comes from Vector
    // subtraction, not from a check of apply's own.
    blend.setTarget(solid);
    Vertices<T> out;
    expectError<SizeError>([&] { blend.apply(static_cast<T>(0.5), out); },
                           "Vector<T> Vector<T>::operator-(const Vector&) const",
                           "Incompatible vector dimensions");
}
