/*
 * Checks how VoxelMatrixPainterGL places and sizes one glyph per voxel. The bounding box is split
 * into equal cells, with row, column and plane indices running along x, y and z. Each voxel whose
 * value is above 0 is drawn at its cell centre, at a size of 0.9 times its value over the largest
 * value. Tests build small matrices with voxelValues and boxes with voxelBox, paint inside the
 * fixture's capture, and compare points, cube extents, point size and pixels. Bad input must throw
 * before any GL state changes.
 */
#include "core/gl/VoxelMatrixPainterGL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/gl/SymbolTypeGL.h"
#include "tests/core/gl/GLTestSupport.h"
#include "tests/support/ElementTypes.h"
#include "tests/support/ExpectError.h"

namespace voxira {
namespace {

using testing::glNear;
using testing::GLPoint;

// Box from lo to hi, each float corner converted to T.
template <class T> BoundingBox<T> voxelBox(GLPoint lo, GLPoint hi)
{
    Vector<T> a(3), b(3);
    for (int k = 0; k < 3; ++k)
        a[k] = T(lo[k]), b[k] = T(hi[k]);
    return BoundingBox<T>(a, b);
}

// A matrix of the given size, voxels in row, column, plane order.
template <class T> VoxelMatrix<T> voxelValues(int rows, int cols, int planes, std::vector<float> v)
{
    VoxelMatrix<T> m(rows, cols, planes);
    // n walks v in the same row, column, plane order, so v must hold rows * cols * planes values.
    size_t n = 0;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            for (int k = 0; k < planes; ++k)
                m(i, j, k) = T(v[n++]);
    return m;
}

// Typed fixture with no members; each test builds its own matrix and painter.
template <class T> class VoxelMatrixPainterGLTest : public testing::GLPainterFixture {
};
TYPED_TEST_SUITE(VoxelMatrixPainterGLTest, testing::FloatTypes);

// One voxel fills the whole box from (0,0,0) to (2,4,6), so it is drawn as a single point at the
// box centre (1, 2, 3), with point size 0.9.
TYPED_TEST(VoxelMatrixPainterGLTest, OneVoxelAtTheBoxCentre)
{
    VoxelMatrix<TypeParam> m = voxelValues<TypeParam>(1, 1, 1, {5});
    VoxelMatrixPainterGL<TypeParam> painter;
    // A new painter has no matrix.
    EXPECT_EQ(painter.getVoxelMatrix(), nullptr);
    painter.setVoxelMatrix(&m);
    painter.setBoundingBox(voxelBox<TypeParam>({0, 0, 0}, {2, 4, 6}));
    // Transparency 10 still leaves the painter opaque, as checked next.
    painter.getAttributes().setTransparency(10.0f);
    EXPECT_TRUE(painter.isOpaque());
    EXPECT_EQ(painter.boundingBox().max()[2], TypeParam(6));
    const auto f = this->glCapture([&] { painter.paint(); });
    EXPECT_TRUE(glNear(f.pointPositions(), {{1, 2, 3}}));
    EXPECT_EQ(f.records, 1);
    // The point size left after paint is 0.9, because the single value is also the largest.
    EXPECT_NEAR(this->glFloat(GL_POINT_SIZE), 0.9f, 1e-6);
}

// Each axis is split into as many cells as the matrix has along it, and each voxel sits at its
// cell centre. For example, three rows over x from 0 to 6 give cells of width 2 and centres 1, 3
// and 5.
TYPED_TEST(VoxelMatrixPainterGLTest, RowsColumnsAndPlanesRunAlongXYZ)
{
    const struct {
        int rows, cols, planes;
        GLPoint hi;
        std::vector<GLPoint> points;
    } cases[] = {
        {3, 1, 1, {6, 2, 2}, {{1, 1, 1}, {3, 1, 1}, {5, 1, 1}}},
        {1, 3, 1, {6, 6, 2}, {{3, 1, 1}, {3, 3, 1}, {3, 5, 1}}},
        {1, 1, 3, {6, 2, 6}, {{3, 1, 1}, {3, 1, 3}, {3, 1, 5}}},
        // Planes innermost, rows outermost.
        {2,
         2,
         2,
         {6, 4, 4},
         {{1.5f, 1, 1},
          {1.5f, 1, 3},
          {1.5f, 3, 1},
          {1.5f, 3, 3},
          {4.5f, 1, 1},
          {4.5f, 1, 3},
          {4.5f, 3, 1},
          {4.5f, 3, 3}}},
    };
    // fill(1) makes every voxel equal, so all are drawn and only their positions and order are
    // compared.
    for (const auto& c : cases) {
        VoxelMatrix<TypeParam> m(c.rows, c.cols, c.planes);
        m.fill(TypeParam(1));
        VoxelMatrixPainterGL<TypeParam> painter;
        painter.setVoxelMatrix(&m);
        painter.setBoundingBox(voxelBox<TypeParam>({0, 0, 0}, c.hi));
        const auto f = this->glCapture([&] { painter.paint(); });
        EXPECT_TRUE(glNear(f.pointPositions(), c.points)) << c.rows << c.cols << c.planes;
    }
}

// Centre and half-width along x of the cube glyphs left and right of x = 2.
template <class T> std::vector<std::pair<float, float>> voxelCubes(const testing::GLFeedback& f)
{
    // Separate x extremes for glyphs left and right of x = 2, the middle of the boxes used below;
    // the 1e9 sentinels mark a side with no vertex.
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (const auto& polygon : f.polygons)
        for (const auto& v : polygon) {
            // Cells are centred at x 1 and 3, so x < 2 assigns a vertex to the first voxel's cube.
            const int side = v.position[0] < 2 ? 0 : 1;
            lo[side] = std::min(lo[side], v.position[0]);
            hi[side] = std::max(hi[side], v.position[0]);
        }
    std::vector<std::pair<float, float>> cubes;
    // A side whose lo still exceeds hi had no polygons and adds no entry, so the result holds 0, 1
    // or 2 cubes, left first.
    for (int side = 0; side < 2; ++side)
        if (lo[side] <= hi[side])
            cubes.push_back({(lo[side] + hi[side]) / 2, (hi[side] - lo[side]) / 2});
    return cubes;
}

// Two voxels along x in the box 0 to 4. Cube half-width is 0.9 times the value over the largest
// value, times edge; for example, values 8 and 4 give 0.9 edge and 0.45 edge at centres 1 and 3.
// Zero, negative and NaN values draw no cube, and with NaN first nothing at all is drawn, not even
// the positive 3.
TYPED_TEST(VoxelMatrixPainterGLTest, GlyphSizesFollowTheValues)
{
    const float edge = 0.5f * 1.611992f; // half-width of a cube of size 1
    const struct {
        std::vector<float> values;
        std::vector<std::pair<float, float>> cubes;
    } cases[] = {
        {{8, 4}, {{1, 0.9f * edge}, {3, 0.45f * edge}}},
        {{8, 8}, {{1, 0.9f * edge}, {3, 0.9f * edge}}},
        // Glyphs not above 0 draw nothing.
        {{8, 0}, {{1, 0.9f * edge}}},
        {{-3, 8}, {{3, 0.9f * edge}}},
        {{8, std::nanf("")}, {{1, 0.9f * edge}}},
        {{0, 0}, {}},
        {{-1, -2}, {}},
        {{std::nanf(""), 3}, {}},
    };
    for (const auto& c : cases) {
        VoxelMatrix<TypeParam> m = voxelValues<TypeParam>(2, 1, 1, c.values);
        VoxelMatrixPainterGL<TypeParam> painter;
        painter.setVoxelMatrix(&m);
        painter.setBoundingBox(voxelBox<TypeParam>({0, 0, 0}, {4, 2, 2}));
        painter.getAttributes().setSymbolType(SymbolCube);
        // Only the x extents of the polygons are measured, reducing each cube to a centre and a
        // half-width.
        const auto cubes = voxelCubes<TypeParam>(this->glCapture([&] { painter.paint(); }));
        // A count mismatch means a glyph was drawn or dropped; the two values name the failing
        // case.
        ASSERT_EQ(cubes.size(), c.cubes.size()) << c.values[0] << " " << c.values[1];
        for (size_t i = 0; i < cubes.size(); ++i) {
            EXPECT_NEAR(cubes[i].first, c.cubes[i].first, 1e-5);
            EXPECT_NEAR(cubes[i].second, c.cubes[i].second, 1e-5);
        }
    }
}

// With values 2, 0 and 1, the zero voxel yields no point. The point size left afterwards is 0.45,
// the last drawn voxel's 0.9 times 1 over 2, not a size set for the zero voxel.
TYPED_TEST(VoxelMatrixPainterGLTest, PointSizesAreNotInheritedByZeroVoxels)
{
    VoxelMatrix<TypeParam> m = voxelValues<TypeParam>(3, 1, 1, {2, 0, 1});
    VoxelMatrixPainterGL<TypeParam> painter;
    painter.setVoxelMatrix(&m);
    painter.setBoundingBox(voxelBox<TypeParam>({0, 0, 0}, {6, 2, 2}));
    const auto f = this->glCapture([&] { painter.paint(); });
    EXPECT_TRUE(glNear(f.pointPositions(), {{1, 1, 1}, {5, 1, 1}}));
    EXPECT_NEAR(this->glFloat(GL_POINT_SIZE), 0.45f, 1e-6);
}

// Nothing is drawn without a matrix, nor when visibility is off even though a matrix is set.
TYPED_TEST(VoxelMatrixPainterGLTest, NothingWithoutAMatrixOrWhenInvisible)
{
    VoxelMatrixPainterGL<TypeParam> painter;
    painter.setBoundingBox(voxelBox<TypeParam>({0, 0, 0}, {1, 1, 1}));
    EXPECT_TRUE(this->glCapture([&] { painter.paint(); }).empty());
    VoxelMatrix<TypeParam> m = voxelValues<TypeParam>(1, 1, 1, {1});
    painter.setVoxelMatrix(&m);
    painter.getAttributes().setVisibility(false);
    EXPECT_TRUE(this->glCapture([&] { painter.paint(); }).empty());
}

// Each bad input throws the named error from inside paint, and the point size set to 3 beforehand
// is unchanged, so paint fails before touching GL state.
TYPED_TEST(VoxelMatrixPainterGLTest, EmptyMatricesAndBadBoxesThrowBeforeDrawing)
{
    VoxelMatrix<TypeParam> empty(2, 2, 0);
    VoxelMatrix<TypeParam> one = voxelValues<TypeParam>(1, 1, 1, {1});
    // Two-element corners make a two-axis box, which the grid rejects as a usage error.
    Vector<TypeParam> a(2), b(2);
    a.setZeros(), b.setOnes();
    const struct {
        const char* name;
        VoxelMatrix<TypeParam>* matrix;
        BoundingBox<TypeParam> box;
        const char* where;
        const char* what;
        bool usage;
    } cases[] = {
        {"no planes", &empty, voxelBox<TypeParam>({0, 0, 0}, {1, 1, 1}),
         "PixelMatrix<T> VoxelMatrix<T>::max() const", "This matrix is empty", false},
        {"unset box", &one, BoundingBox<TypeParam>(), "T Vector<T>::min() const",
         "This vector is empty.", false},
        {"two axes", &one, BoundingBox<TypeParam>(a, b), "Vector<T> Grid<T>::step() const",
         "The grid is not valid", true},
    };
    for (const auto& c : cases) {
        VoxelMatrixPainterGL<TypeParam> painter;
        painter.setVoxelMatrix(c.matrix);
        painter.setBoundingBox(c.box);
        // Set before each case so the check after the throw shows that point size was left alone.
        glPointSize(3.0f);
        // usage picks UsageError over SizeError for the expected exception type.
        if (c.usage)
            testing::expectError<UsageError>([&] { painter.paint(); }, c.where, c.what);
        else
            testing::expectError<SizeError>([&] { painter.paint(); }, c.where, c.what);
        EXPECT_EQ(this->glFloat(GL_POINT_SIZE), 3.0f) << c.name;
    }
}

// A single white sphere for a voxel of 1 lights the centre pixel's red above 100 while a corner
// stays black; once the voxel is 0, the centre stays black too.
TYPED_TEST(VoxelMatrixPainterGLTest, PixelsOfALitSphereAndOfZeroVoxels)
{
    VoxelMatrix<TypeParam> m = voxelValues<TypeParam>(1, 1, 1, {1});
    VoxelMatrixPainterGL<TypeParam> painter;
    painter.setVoxelMatrix(&m);
    painter.setBoundingBox(voxelBox<TypeParam>({-2, -2, -2}, {2, 2, 2}));
    painter.getAttributes().setSymbolType(SymbolSphere);
    Vector<int> white(3);
    white.fill(255);
    painter.getAttributes().setColor(white);
    this->glPaint([&] { painter.paint(); });
    const auto centre = this->glPixel(32, 32);
    EXPECT_GT(centre[0], 100);
    EXPECT_EQ(this->glPixel(3, 3), (std::array<int, 4>{0, 0, 0, 255}));

    // Colour and depth are cleared so the second paint is judged on its own.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The change to m shows up in the next paint without calling setVoxelMatrix again.
    m(0, 0, 0) = TypeParam(0);
    this->glPaint([&] { painter.paint(); });
    EXPECT_EQ(this->glPixel(32, 32), (std::array<int, 4>{0, 0, 0, 255}));
}

} // namespace
} // namespace voxira
