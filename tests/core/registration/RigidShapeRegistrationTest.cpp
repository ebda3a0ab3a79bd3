/*
 * Typed tests of RigidShapeRegistration's transform and apply. They use a probe whose fit does
 * nothing and whose set writes rotation_ and translation_ directly, so each result can be checked
 * against hand-worked numbers. The checks cover v mapped to R v + t, the empty unfitted state,
 * SizeErrors with their exact text for a rotation or translation of the wrong size, and a ShapeSet
 * pass that stops at a failing shape.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/geometry/ShapeSet.h"
#include "core/registration/RigidShapeRegistration.h"
#include "tests/core/registration/ShapeRegistrationTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ProgressRecorder.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;
using voxira::testing::ProgressRecorder;

namespace {

template <class T> class RigidShapeTransform : public ::testing::Test {
};
TYPED_TEST_SUITE(RigidShapeTransform, FloatGeometryTypes);

// A rigid registration whose result is set by hand.
template <class T> class RigidShapeProbe : public RigidShapeRegistration<T> {
public:
    // Does nothing, so no fit overwrites what set writes.
    void fit(const Shape<T>&, const Shape<T>&) override {}
    void set(const Points& rotation, const std::vector<double>& translation)
    {
        this->rotation_ = SquareMatrix<T>(matrixOf<T>(rotation));
        this->translation_ = vectorOf<T>(translation);
    }
};

// The place and text of the SizeError from the matrix times vector product.
const char* const rigidProductWhere = "Vector<T> Matrix<T>::operator*(const Vector<T>&)";
const char* const rigidProductWhat = "Incompatible vector and matrix dimensions";

} // namespace

TYPED_TEST(RigidShapeTransform, RotatesThenTranslates)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        Points rotation;
        std::vector<double> translation;
        Points before;
        Points after;
    };
    // For the quarter turn, (1,0) rotates to (0,1) and shifts to (1,1), and (0,1) goes to (-1,0)
    // then (0,0). The non-rotation [[1,2],[3,4]] maps (1,1) to (3,7) + (10,20) = (13,27).
    const std::vector<Case> cases = {
        {"identity leaves 3-D vertices",
         {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         {0, 0, 0},
         {{1, 2, 3}, {-4, 5, 0.5}},
         {{1, 2, 3}, {-4, 5, 0.5}}},
        {"quarter turn then shift", {{0, -1}, {1, 0}}, {1, 0}, {{1, 0}, {0, 1}}, {{1, 1}, {0, 0}}},
        {"uses the whole old vertex", {{1, 2}, {3, 4}}, {10, 20}, {{1, 1}}, {{13, 27}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigidShapeProbe<T> r;
        r.set(c.rotation, c.translation);
        Vertices<T> shape = makeVertices<T>(c.before);
        r.apply(shape);
        EXPECT_EQ(coordinates<T>(shape), c.after);
    }
}

TYPED_TEST(RigidShapeTransform, UnfittedAndMismatchedSizes)
{
    using T = TypeParam;
    RigidShapeProbe<T> r;
    // Before any set, the rotation has no rows and the translation is empty.
    EXPECT_EQ(r.getRotation().getRows(), 0);
    EXPECT_EQ(r.getTranslation().getSize(), 0);
    // A vertex of size 0 passes every check unchanged.
    Vector<T> empty;
    r.transform(empty);
    EXPECT_EQ(empty.getSize(), 0);

    Vector<T> v = point<T>({1, 2, 3});
    // Both the empty rotation and the 2 x 2 one refuse a 3-D vertex, and v keeps its values.
    expectError<SizeError>([&] { r.transform(v); }, rigidProductWhere, rigidProductWhat);
    r.set({{0, -1}, {1, 0}}, {1, 1});
    expectError<SizeError>([&] { r.transform(v); }, rigidProductWhere, rigidProductWhat);
    EXPECT_EQ(valuesOf(v), (std::vector<double>{1, 2, 3}));

    // A translation of another size: the vertex stays rotated.
    r.set({{0, -1}, {1, 0}}, {1, 1, 1});
    Vector<T> w = point<T>({1, 0});
    expectError<SizeError>([&] { r.transform(w); }, "void Vector<T>::operator+=(const Vector&)",
                           "Incompatible vector dimensions");
    EXPECT_EQ(valuesOf(w), (std::vector<double>{0, 1}));
}

TYPED_TEST(RigidShapeTransform, FailingVertexStopsASetPass)
{
    using T = TypeParam;
    RigidShapeProbe<T> r;
    r.set({{1, 0}, {0, 1}}, {1, 1});
    Vertices<T> good = makeVertices<T>({{0, 0}});
    Vertices<T> bad = makeVertices<T>({{0, 0, 0}});
    Vertices<T> late = makeVertices<T>({{0, 0}});
    ShapeSet<T> set;
    set.add(&good, true);
    set.add(&bad, true);
    set.add(&late, true);
    ProgressRecorder recorder;
    r.attach(&recorder);
    // good is moved to (1,1), bad throws, and late is never reached. Progress shows only the start
    // and the one finished shape.
    expectError<SizeError>([&] { r.apply(set); }, rigidProductWhere, rigidProductWhat);
    EXPECT_EQ(coordinates<T>(good), (Points{{1, 1}}));
    EXPECT_EQ(coordinates<T>(late), (Points{{0, 0}}));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "1/3"}));
    EXPECT_EQ(r.countNonInvertible(set), 0);
}
