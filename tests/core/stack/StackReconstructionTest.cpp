/*
 * Checks StackReconstruction, which turns item pixels into 3-D vertices using the stack's slices,
 * once for each type in FloatTypes. The typed fixture puts a polypoint model into a fresh stack.
 * expectPoints builds a reconstruction from the stack as it is at that moment, so each test sets
 * up slices, calibrations and transforms before calling it. The cases cover centring with y
 * pointing up, pixel calibration, registration turns and shifts carried to later slices, and
 * depths. They also cover items whose slice has no row, replacement of the output's storage, and
 * curve or stack kinds chosen by the model's primitive. The last case is an update stopped by a
 * slice without an image source.
 */
#include "core/stack/StackReconstruction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/geometry/Curve.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/VertexStack.h"
#include "tests/core/stack/DocumentTestSupport.h"
#include "tests/support/ElementTypes.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::throwsWith;

namespace {

// The exact stderr text, newline included, that one rejected item must print; the tests compare
// the captured output for equality, so any extra output fails them.
const char* const warning = "invalid stack/item pair in StackReconstruction (ignored)\n";

// Bound for the coordinate checks: 1e-4 when T has the size of float, otherwise 1e-9, which leaves
// float room for rounding in the turned cases.
template <class T> double tolerance()
{
    return sizeof(T) == sizeof(float) ? 1e-4 : 1e-9;
}

// One wanted output vertex, held as double so float and double results compare against the same
// literals.
struct Expected {
    double x;
    double y;
    double z;
};

} // namespace

// Fixture for the typed tests; T is the reconstruction's scalar type.
template <class T> class Reconstruction : public ::testing::Test {
protected:
    // Each test adds its slices here; model points to the polypoint model that SetUp adds to this
    // stack.
    Stack stack;
    Model* model = nullptr;

    void SetUp() override
    {
        model = newModel(Primitive::Polypoint);
        stack.addModel(model);
    }

    // The item's pixels mapped through the reconstruction of the stack as it is now.
    void expectPoints(StackSlice* slice, const Pixels& pixels, const std::vector<Expected>& out)
    {
        // A fresh item for each call, deleted before returning, so several calls on one slice each
        // check only their own pixels.
        ModelItem* item = newItem(model, slice, pixels);
        // Built after the caller's changes, so it sees the current calibrations, transforms and
        // depths.
        const StackReconstruction<T> r(stack);
        Vertices<T> v;
        r.reconstructItem(v, *item);
        // ASSERT ends the check on a count or dimension mismatch, so the loop never reads past the
        // output.
        ASSERT_EQ(v.size(), static_cast<int>(out.size()));
        ASSERT_EQ(v.dimension(), 3);
        for (int i = 0; i < v.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(static_cast<double>(v.vertex(i)[0]), out[i].x, tolerance<T>());
            EXPECT_NEAR(static_cast<double>(v.vertex(i)[1]), out[i].y, tolerance<T>());
            EXPECT_NEAR(static_cast<double>(v.vertex(i)[2]), out[i].z, tolerance<T>());
        }
        delete item;
    }
};

TYPED_TEST_SUITE(Reconstruction, voxira::testing::FloatTypes);

TYPED_TEST(Reconstruction, OneSliceIsCentredWithYUpwards)
{
    // For 100 by 50 pixels the centre (50,25) maps to the origin, (0,0) to (-50,25) and (100,50)
    // to (50,-25), so x = px - 50 and y = 25 - py.
    StackSlice* s = addSlice(this->stack, 100, 50);
    this->expectPoints(s, {{50, 25}, {0, 0}, {100, 50}}, {{0, 0, 0}, {-50, 25, 0}, {50, -25, 0}});

    // With pixel width 2 and height 3, (0,0) becomes ((0-50)*2, (25-0)*3) = (-100,75), while the
    // centre stays at the origin.
    PixelCalibration c;
    c.setPixelWidth(2.0f);
    c.setPixelHeight(3.0f);
    s->setPixelCalibration(c);
    this->expectPoints(s, {{0, 0}, {50, 25}}, {{-100, 75, 0}, {0, 0, 0}});
}

TYPED_TEST(Reconstruction, SlicesOfEqualSizeShareTheirRowsAndKeepTheirDepths)
{
    addSlice(this->stack, 100, 50);
    StackSlice* second = addSlice(this->stack, 100, 50);
    // A relative position of 5 puts the second slice at depth 5 below the first, which is at 0.
    second->setRelativePosition(5.0f);
    const StackReconstruction<TypeParam> r(this->stack);
    // One row of six values per slice; equal image sizes and no registration give identical rows,
    // so only the depth differs.
    ASSERT_EQ(r.getTransforms().getRows(), 2);
    ASSERT_EQ(r.getTransforms().getCols(), 6);
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(r.getTransforms()(0, j), r.getTransforms()(1, j)) << j;
    EXPECT_EQ(r.getDepths()[1], TypeParam(5));
    this->expectPoints(second, {{0, 0}}, {{-50, 25, 5}});
}

TYPED_TEST(Reconstruction, ATurnedSliceTurnsTheSlicesBelowIt)
{
    // Slice 1 is turned by 90 degrees and shifted by 10 along x; the shifts of slices 2 and 3
    // are turned with it.
    StackSlice* s0 = addSlice(this->stack, 100, 50);
    StackSlice* s1 = addSlice(this->stack, 100, 50);
    StackSlice* s2 = addSlice(this->stack, 100, 50);
    StackSlice* s3 = addSlice(this->stack, 100, 50);
    // Spacing 1 gives depths 0 to 3, the third coordinate in each expected row below.
    this->stack.setSliceSpacing(1.0f);
    // For slice 1, pixel (0,0) centres to (-50,25), is turned to (25,50) and is shifted by 10 to
    // (35,50); the centre lands on (10,0).
    s1->setTransform(registration(10, 0, 90.0f));
    s2->setTransform(registration(3, 0, 0.0f));
    s3->setTransform(registration(0, 4, 0.0f));
    const Pixels pixels = {{50, 25}, {0, 0}, {60, 25}};
    this->expectPoints(s0, pixels, {{0, 0, 0}, {-50, 25, 0}, {10, 0, 0}});
    this->expectPoints(s1, pixels, {{10, 0, 1}, {35, 50, 1}, {10, -10, 1}});
    // Slice 2's own shift of 3 along x appears as -3 along y, because slice 1's turn applies to
    // it.
    this->expectPoints(s2, pixels, {{10, -3, 2}, {35, 47, 2}, {10, -13, 2}});
    // Slice 3's shift of 4 along y appears as -4 along x (10 becomes 6), added on top of slice 2's
    // offset.
    this->expectPoints(s3, pixels, {{6, -3, 3}, {31, 47, 3}, {6, -13, 3}});
}

TYPED_TEST(Reconstruction, AShiftOfTheFirstSlicePlacesTheFirstImage)
{
    StackSlice* s0 = addSlice(this->stack, 100, 50);
    PixelCalibration c;
    c.setPixelWidth(2.0f);
    c.setPixelHeight(0.5f);
    s0->setPixelCalibration(c);
    // The shift is in pixels and scaled by the calibration: 5 * 2 = 10 along x, and 6 * 0.5 = 3
    // taken downwards gives -3, so the centre pixel lands at (10,-3).
    s0->setTransform(registration(5, 6, 0.0f));
    this->expectPoints(s0, {{50, 25}}, {{10, -3, 0}});
}

TYPED_TEST(Reconstruction, ItemsOutsideTheTransformedSlicesAreIgnoredWithAWarning)
{
    addSlice(this->stack, 100, 50);
    // Made without a stack and never added, so the reconstruction has no row for this slice.
    std::unique_ptr<StackSlice> foreign(newSlice(nullptr, 100, 50));
    ModelItem* item = newItem(this->model, foreign.get(), {{1, 1}, {2, 2}});
    StackReconstruction<TypeParam> r(this->stack);

    // The output starts with one vertex and still has one after the warning, so a rejected item
    // does not resize it.
    Vertices<TypeParam> v(3, 1, 0, 0);
    ::testing::internal::CaptureStderr();
    r.reconstructItem(v, *item);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), warning);
    EXPECT_EQ(v.size(), 1);

    ::testing::internal::CaptureStderr();
    // getCurve warns in the same way but returns an empty curve rather than null.
    std::unique_ptr<Vertices<TypeParam>> curve(r.getCurve(*item));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), warning);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->size(), 0);

    // A slice added after the update has no row yet.
    StackSlice* late = addSlice(this->stack, 100, 50);
    item->setSlice(late);
    ::testing::internal::CaptureStderr();
    r.reconstructItem(v, *item);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), warning);

    // A default-constructed reconstruction has no rows at all, so every item is rejected with the
    // same warning.
    const StackReconstruction<TypeParam> none;
    ::testing::internal::CaptureStderr();
    none.reconstructItem(v, *item);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), warning);
}

TYPED_TEST(Reconstruction, ReconstructItemReplacesTheOutputsVertices)
{
    StackSlice* s = addSlice(this->stack, 100, 50);
    ModelItem* item = newItem(this->model, s, {{50, 25}, {0, 0}});
    const StackReconstruction<TypeParam> r(this->stack);
    // v starts as a copy of shared; after the call it has a store of its own holding the two new
    // vertices, while shared keeps its five.
    Vertices<TypeParam> shared(3, 5, 0, 0);
    Vertices<TypeParam> v(shared);
    r.reconstructItem(v, *item);
    EXPECT_EQ(v.size(), 2);
    EXPECT_NE(v.server(), shared.server());
    EXPECT_EQ(v.server()->size(), 2);
    EXPECT_EQ(shared.size(), 5);
}

TYPED_TEST(Reconstruction, CurveKindFollowsThePrimitive)
{
    StackSlice* s = addSlice(this->stack, 100, 50);
    const StackReconstruction<TypeParam> r(this->stack);
    struct Case {
        int primitive;
        bool curve;
        bool open;
    };
    // Polygons give closed curves, polylines give open ones, and polypoints give plain vertices
    // that are not a Curve.
    const Case cases[] = {{Primitive::Polygon, true, false},
                          {Primitive::Polyline, true, true},
                          {Primitive::Polypoint, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.primitive);
        Model m;
        m.getProperties().setPrimitive(c.primitive);
        ModelItem* item = newItem(&m, s, {{1, 1}, {2, 2}, {3, 1}});
        std::unique_ptr<Vertices<TypeParam>> shape(r.getCurve(*item));
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->size(), 3);
        EXPECT_EQ(shape->dimension(), 3);
        auto* curve = dynamic_cast<Curve<TypeParam>*>(shape.get());
        EXPECT_EQ(curve != nullptr, c.curve);
        if (curve) {
            EXPECT_EQ(curve->isOpen(), c.open);
        }
    }
    Model unknown;
    unknown.getProperties().setPrimitive(Primitive::Unknown);
    ModelItem* item = newItem(&unknown, s, {{1, 1}});
    // An unknown primitive gives null, as does an item that belongs to no model.
    EXPECT_EQ(r.getCurve(*item), nullptr);
    ModelItem orphan;
    orphan.setSlice(s);
    EXPECT_EQ(r.getCurve(orphan), nullptr);
}

TYPED_TEST(Reconstruction, ShapeLayersFollowSliceAndItemOrder)
{
    this->stack.setSliceSpacing(2.0f);
    std::vector<StackSlice*> s;
    for (int i = 0; i < 4; ++i)
        s.push_back(addSlice(this->stack, 100, 50));
    Model* contours = newModel(Primitive::Polygon);
    this->stack.addModel(contours);
    // One item on slice 0, two on slice 1 (and another model's item between them), none on
    // slice 2, one on slice 3, and one on a slice outside the stack.
    newItem(contours, s[0], {{0, 0}, {1, 0}, {1, 1}});
    newItem(contours, s[1], {{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    newItem(this->model, s[1], {{5, 5}});
    newItem(contours, s[1], {{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 1}});
    newItem(contours, s[3], {{0, 0}, {4, 0}});
    std::unique_ptr<StackSlice> foreign(newSlice(nullptr, 100, 50));
    // This item's slice is outside the stack, yet getShape skips it silently, as the empty stderr
    // check below shows.
    newItem(contours, foreign.get(), {{9, 9}});

    const StackReconstruction<TypeParam> r(this->stack);
    ::testing::internal::CaptureStderr();
    std::unique_ptr<VertexStack<TypeParam>> shape(r.getShape(*contours));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(shape, nullptr);
    auto* curves = dynamic_cast<CurveStack<TypeParam>*>(shape.get());
    ASSERT_NE(curves, nullptr);
    EXPECT_FALSE(curves->isOpen());
    ASSERT_EQ(shape->height(), 4);
    // One layer per item, in slice order and then item order: 3 vertices from slice 0; 4 and 5
    // from slice 1; none from slice 2; 2 from slice 3. The other model's item is left out, and
    // spacing 2 gives depths 0, 2, 2 and 6.
    const int sizes[] = {3, 4, 5, 2};
    const double depths[] = {0, 2, 2, 6};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shape->layer(i).size(), sizes[i]);
        EXPECT_EQ(static_cast<double>(shape->layer(i).vertex(0)[2]), depths[i]);
        EXPECT_EQ(shape->layer(i).server(), shape->server()); // one store after detach
    }
}

TYPED_TEST(Reconstruction, ShapeKindFollowsThePrimitive)
{
    StackSlice* s = addSlice(this->stack, 100, 50);
    const StackReconstruction<TypeParam> r(this->stack);

    Model* lines = newModel(Primitive::Polyline);
    this->stack.addModel(lines);
    newItem(lines, s, {{0, 0}, {5, 5}});
    // A polyline model gives an open CurveStack whose curves are open too.
    std::unique_ptr<VertexStack<TypeParam>> open(r.getShape(*lines));
    auto* openCurves = dynamic_cast<CurveStack<TypeParam>*>(open.get());
    ASSERT_NE(openCurves, nullptr);
    EXPECT_TRUE(openCurves->isOpen());
    EXPECT_TRUE(openCurves->getCurve(0).isOpen());

    newItem(this->model, s, {{1, 1}, {2, 2}});
    // A polypoint model gives a VertexStack that is not a CurveStack, with one layer for its one
    // item.
    std::unique_ptr<VertexStack<TypeParam>> points(r.getShape(*this->model));
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(dynamic_cast<CurveStack<TypeParam>*>(points.get()), nullptr);
    EXPECT_EQ(points->height(), 1);

    const Model empty;
    // A model with no items still gives a stack, of height zero, while the primitive value 7 below
    // gives null.
    std::unique_ptr<VertexStack<TypeParam>> none(r.getShape(empty));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->height(), 0);

    Model unknown;
    unknown.getProperties().setPrimitive(7);
    EXPECT_EQ(r.getShape(unknown), nullptr);
}

TYPED_TEST(Reconstruction, ASliceWithoutSourceStopsTheUpdate)
{
    addSlice(this->stack, 100, 50);
    this->stack.addSlice(new StackSlice);
    StackReconstruction<TypeParam> r;
    // setStack fills rows in slice order and throws at the slice with no source; by then the
    // matrix is sized for both slices and the first row is already filled.
    EXPECT_TRUE(throwsWith<ProgramError>([&] { r.setStack(this->stack); },
                                         "const ImageSource& Slice::getImageSource() const",
                                         "This slice has no image source"));
    ASSERT_EQ(r.getTransforms().getRows(), 2);
    EXPECT_EQ(r.getTransforms()(0, 2), TypeParam(-50)); // the rows before it are computed
}
