/*
 * Converts integer positions, boxes, vertex lists, slice shifts and lengths between a world and a
 * model rectangle stored by setWorld and setModel. Each axis maps linearly so a side's first pixel
 * goes to the other's first and its last to the last, with integer steps wrapping modulo 2^32. The
 * public overloads pass a direction flag and an error location to shared private helpers, and
 * rounding makes a round trip lossy when the sides differ.
 */
#include "core/imaging/WMConverter.h"

#include <cmath>
#include <iostream>

#include "core/geometry/BoundingBox.h"
#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/Vertices.h"
#include "core/stack/SliceTransform.h"

namespace voxira {

namespace {

// 32-bit wrapping arithmetic, as the conversions define it.
int wrapSub(int a, int b)
{
    // Going through unsigned makes an overflow wrap instead of being undefined; add and multiply
    // below do the same.
    return static_cast<int>(static_cast<unsigned int>(a) - static_cast<unsigned int>(b));
}

int wrapAdd(int a, int b)
{
    return static_cast<int>(static_cast<unsigned int>(a) + static_cast<unsigned int>(b));
}

int wrapMul(int a, int b)
{
    return static_cast<int>(static_cast<unsigned int>(a) * static_cast<unsigned int>(b));
}

// The nearest int of a rounded quotient, wrapping like the rest of the arithmetic (a float
// quotient may round to 2^31).
int wrapToInt(double rounded)
{
    // A quotient of 2^31 fits long long, and the narrowing to int then takes it to INT_MIN, where
    // a direct double-to-int conversion would be undefined.
    return static_cast<int>(static_cast<long long>(rounded));
}

// A side of fewer than 2 pixels has no first-to-last span to scale by.
bool scalable(int fromSize, int toSize)
{
    return fromSize >= 2 && toSize >= 2;
}

// World to model: the quotient in extended precision, rounded through double.
int toModel(int v, int from, int fromSize, int to, int toSize)
{
    // World x 0 width 10 to model x 0 width 5: v = 9 gives 9*4/9 = 4, v = 5 gives 20/9 = 2.22, so
    // 2, and v = 2 gives 8/9 = 0.89, so 1.
    if (!scalable(fromSize, toSize)) return to;
    const int d = wrapMul(wrapSub(v, from), toSize - 1);
    const long double q = static_cast<long double>(d) / (fromSize - 1);
    // Adding 0.5 and flooring rounds halves upwards, for negatives too: -2.5 becomes -2.
    const double rounded = std::floor(static_cast<double>(q + 0.5L));
    return wrapAdd(wrapToInt(rounded), to);
}

// Model to world: the quotient rounded to single precision.
int toWorld(int v, int from, int fromSize, int to, int toSize)
{
    if (!scalable(fromSize, toSize)) return to;
    const int d = wrapMul(wrapSub(v, from), toSize - 1);
    // The quotient is narrowed to float before rounding, so large differences lose digits; model
    // width 5 to world width 10 takes 4 to 4*9/4 = 9.
    const float q = static_cast<float>(static_cast<double>(d) / (fromSize - 1));
    return wrapAdd(to, wrapToInt(std::floor(static_cast<double>(q) + 0.5)));
}

unsigned int scaleLength(unsigned int length, int numerator, int denominator)
{
    const unsigned int den = static_cast<unsigned int>(denominator);
    // A zero width returns 0 instead of dividing by zero; a negative width is read as a large
    // unsigned divisor.
    if (den == 0) return 0;
    // The product wraps modulo 2^32 before the truncating division; length 7 from world width 10
    // to model width 5 gives 35/10 = 3.
    return length * static_cast<unsigned int>(numerator) / den;
}

} // namespace

WMConverter::~WMConverter() = default;

// Nothing is checked: any values are stored, and a side below 2 turns off scaling on its axis.
void WMConverter::setWorld(int x, int y, int width, int height)
{
    worldX_ = x;
    worldY_ = y;
    worldWidth_ = width;
    worldHeight_ = height;
}

void WMConverter::setModel(int x, int y, int width, int height)
{
    modelX_ = x;
    modelY_ = y;
    modelWidth_ = width;
    modelHeight_ = height;
}

int WMConverter::worldToModelX(int x) const
{
    return toModel(x, worldX_, worldWidth_, modelX_, modelWidth_);
}

int WMConverter::worldToModelY(int y) const
{
    return toModel(y, worldY_, worldHeight_, modelY_, modelHeight_);
}

int WMConverter::modelToWorldX(int x) const
{
    return toWorld(x, modelX_, modelWidth_, worldX_, worldWidth_);
}

int WMConverter::modelToWorldY(int y) const
{
    return toWorld(y, modelY_, modelHeight_, worldY_, worldHeight_);
}

int WMConverter::convertX(int x, bool toModel) const
{
    return toModel ? worldToModelX(x) : modelToWorldX(x);
}

int WMConverter::convertY(int y, bool toModel) const
{
    return toModel ? worldToModelY(y) : modelToWorldY(y);
}

Vector<int> WMConverter::convertPoint(const Vector<int>& point, bool toModel,
                                      const char* where) const
{
    if (point.getSize() < 2)
        throwError<SizeError>(where, "The point has fewer than two coordinates");
    Vector<int> result(2);
    // x and y convert independently, each with its own axis of the two rectangles.
    result[0] = convertX(point[0], toModel);
    result[1] = convertY(point[1], toModel);
    return result;
}

BoundingBox<int> WMConverter::convertBox(const BoundingBox<int>& box, bool toModel,
                                         const char* where) const
{
    BoundingBox<int> result;
    // Both corners empty means an unset box; a box with only one empty corner goes on and its
    // conversion throws SizeError.
    if (box.min().getSize() == 0 && box.max().getSize() == 0) return result;
    result.setMin(convertPoint(box.min(), toModel, where));
    result.setMax(convertPoint(box.max(), toModel, where));
    return result;
}

Vertices<int> WMConverter::convertPoints(const Vertices<int>& points, bool toModel,
                                         const char* where) const
{
    Vertices<int> result(points.dimension(), points.size(), 0, 0);
    int i = 0;
    // Stops at the first null from the iterator or once the preallocated size is filled.
    for (ConstVertexIterator<int> v(points); *v && i < result.size(); v++, ++i)
        result.vertex(i) = convertPoint(**v, toModel, where);
    return result;
}

SliceTransform WMConverter::convertTransform(const SliceTransform& transform, bool toModel) const
{
    SliceTransform result;
    result.setAngle(transform.getAngle());
    result.setShiftX(convertX(transform.getShiftX(), toModel));
    result.setShiftY(convertY(transform.getShiftY(), toModel));
    return result;
}

Vector<int> WMConverter::worldToModel(const Vector<int>& point) const
{
    return convertPoint(point, true,
                        "Vector<int> WMConverter::worldToModel(const Vector<int>&) const");
}

Vector<int> WMConverter::modelToWorld(const Vector<int>& point) const
{
    return convertPoint(point, false,
                        "Vector<int> WMConverter::modelToWorld(const Vector<int>&) const");
}

BoundingBox<int> WMConverter::worldToModel(const BoundingBox<int>& box) const
{
    return convertBox(box, true,
                      "BoundingBox<int> WMConverter::worldToModel(const BoundingBox<int>&) const");
}

BoundingBox<int> WMConverter::modelToWorld(const BoundingBox<int>& box) const
{
    return convertBox(box, false,
                      "BoundingBox<int> WMConverter::modelToWorld(const BoundingBox<int>&) const");
}

Vertices<int> WMConverter::worldToModel(const Vertices<int>& points) const
{
    return convertPoints(points, true,
                         "Vertices<int> WMConverter::worldToModel(const Vertices<int>&) const");
}

Vertices<int> WMConverter::modelToWorld(const Vertices<int>& points) const
{
    return convertPoints(points, false,
                         "Vertices<int> WMConverter::modelToWorld(const Vertices<int>&) const");
}

SliceTransform WMConverter::worldToModel(const SliceTransform& transform) const
{
    return convertTransform(transform, true);
}

SliceTransform WMConverter::modelToWorld(const SliceTransform& transform) const
{
    return convertTransform(transform, false);
}

unsigned int WMConverter::worldToModelLength(unsigned int length) const
{
    return scaleLength(length, modelWidth_, worldWidth_);
}

unsigned int WMConverter::modelToWorldLength(unsigned int length) const
{
    return scaleLength(length, worldWidth_, modelWidth_);
}

void WMConverter::print(const std::string& title) const
{
    // Printed as unsigned, so an origin of -1 shows as 2^32 - 1.
    const auto u = [](int v) { return static_cast<unsigned int>(v); };
    std::ostream& os = std::cout;
    if (!title.empty()) os << title << std::endl;
    os << "World"
       << "  x " << u(worldX_) << "  y " << u(worldY_) << "  w " << u(worldWidth_) << "  h "
       << u(worldHeight_) << std::endl;
    os << "Model"
       << "  x " << u(modelX_) << "  y " << u(modelY_) << "  w " << u(modelWidth_) << "  h "
       << u(modelHeight_) << std::endl;
}

} // namespace voxira
