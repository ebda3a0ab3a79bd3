#include "core/stack/ModelItem.h"

#include <climits>
#include <cmath>
#include <cstddef>

#include "core/geometry/Curve.h"
#include "core/stack/Model.h"

namespace voxira {

namespace {

// Squares and cross products of pixel coordinates overflow 32 bits from about 46341 on;
// stack files may carry such coordinates.
using Wide = long long;

struct Point {
    Wide x;
    Wide y;
};

Point pointOf(const Vector<int>& v)
{
    return {v[0], v[1]};
}

Wide squareDistance(const Point& a, const Point& b)
{
    const Wide dx = a.x - b.x;
    const Wide dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Whether p lies within the tolerance of the interior of segment ab (the perpendicular
// distance, where p projects strictly inside the segment), or, when the ends count, of one of
// its ends.
bool isNearSegment(const Point& a, const Point& b, const Point& p, Wide squareTolerance, bool ends)
{
    const Wide dx = b.x - a.x;
    const Wide dy = b.y - a.y;
    const Wide ex = p.x - a.x;
    const Wide ey = p.y - a.y;
    const Wide dot = dx * ex + dy * ey;
    const Wide length2 = dx * dx + dy * dy;
    if (0 < dot && dot < length2) {
        const Wide cross = dx * ey - dy * ex;
        const double distance2 =
            static_cast<double>(cross) / static_cast<double>(length2) * static_cast<double>(cross);
        if (distance2 <= static_cast<double>(squareTolerance)) return true;
    }
    if (!ends) return false;
    return squareDistance(p, a) <= squareTolerance || squareDistance(p, b) <= squareTolerance;
}

// The integer part of the larger of two sizes; 0 for NaN.
int truncatedMargin(float a, float b)
{
    const float m = a > b ? a : b;
    if (std::isnan(m)) return 0;
    if (m >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (m <= static_cast<float>(INT_MIN)) return INT_MIN;
    return static_cast<int>(m);
}

} // namespace

bool ModelItem::getOrientation() const
{
    if (!isPolygon()) return false;
    const int n = getNumVertices();
    if (n < 3) return false;
    // The shoelace sum of the closed list, as Curve<int>::signedArea but in 64 bits.
    // Each vertex is taken once; the last edge closes on the first.
    // The coordinates are read in place: an orientation test hands out no slot.
    const auto negativeSum = [n](auto at) {
        Wide sum = 0;
        const Point first = at(0);
        Point a = first;
        for (int k = 1; k <= n; ++k) {
            const Point b = k < n ? at(k) : first;
            sum += a.x * b.y - b.x * a.y;
            a = b;
        }
        return sum < 0;
    };
    // A store filled at once holds every vertex in one array: no test per vertex.
    const VertexServer<int>& store = *vertices_.server();
    if (const int* all = store.coordinatesInPlace())
        return negativeSum(
            [this, all, dimension = static_cast<std::ptrdiff_t>(store.dimension())](int k) {
                const int* xy = all + dimension * vertices_.index(k);
                return Point{xy[0], xy[1]};
            });
    return negativeSum([this](int k) {
        const int* xy = vertices_.coordinatesOf(k);
        return Point{xy[0], xy[1]};
    });
}

void ModelItem::setOrientation(bool negative)
{
    if (isPolygon() && getOrientation() != negative) vertices_.reverse();
}

int ModelItem::findVertex(const Vector<int>& p, int tolerance) const
{
    const Point q = pointOf(p);
    const Wide limit = static_cast<Wide>(tolerance) * tolerance;
    int best = -1;
    Wide bestDistance = 0;
    for (int i = 0; i < getNumVertices(); ++i) {
        const Wide d = squareDistance(q, pointOf(vertices_.vertex(i)));
        if (d <= limit && (best < 0 || d < bestDistance)) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

int ModelItem::findEdge(const Vector<int>& p, int tolerance) const
{
    const int n = getNumVertices();
    if (n == 0) return -1;
    const Point q = pointOf(p);
    const Wide limit = static_cast<Wide>(tolerance) * tolerance;
    auto at = [this](int i) { return pointOf(vertices_.vertex(i)); };
    switch (primitive()) {
    case Primitive::Polygon:
        if (isNearSegment(at(n - 1), at(0), q, limit, true)) return 0;
        [[fallthrough]];
    case Primitive::Polyline:
        for (int i = 1; i < n; ++i)
            if (isNearSegment(at(i - 1), at(i), q, limit, true)) return i;
        return -1;
    case Primitive::Polypoint:
        for (int i = 0; i < n; ++i)
            if (squareDistance(q, at(i)) <= limit) return i;
        return -1;
    default:
        return -1;
    }
}

int ModelItem::findInsertionIndex(const Vector<int>& p, int tolerance) const
{
    const int n = getNumVertices();
    const int kind = primitive();
    if (kind != Primitive::Polygon && kind != Primitive::Polyline) return n;
    const Point q = pointOf(p);
    const Wide limit = static_cast<Wide>(tolerance) * tolerance;
    auto at = [this](int i) { return pointOf(vertices_.vertex(i)); };
    for (int i = 0; i + 1 < n; ++i)
        if (isNearSegment(at(i), at(i + 1), q, limit, false)) return i + 1;
    if (kind == Primitive::Polygon && n > 0 && isNearSegment(at(n - 1), at(0), q, limit, false))
        return n;
    return -1;
}

bool ModelItem::enclosesVertexOf(const ModelItem& other) const
{
    if (!isPolygon() || slice_ != other.slice_) return false;
    const Curve<int> contour(vertices_, false);
    for (int i = 0; i < other.getNumVertices(); ++i)
        if (contour.contains(other.vertices_.vertex(i), 0, 1)) return true;
    return false;
}

BoundingBox<int> ModelItem::getBoundingBox() const
{
    const int n = getNumVertices();
    if (n == 0) return BoundingBox<int>();
    Vector<int> low(vertices_.vertex(0));
    Vector<int> high(low);
    for (int i = 1; i < n; ++i) {
        const Vector<int>& v = vertices_.vertex(i);
        for (int c = 0; c < low.getSize(); ++c) {
            if (v[c] < low[c]) low[c] = v[c];
            if (v[c] > high[c]) high[c] = v[c];
        }
    }
    const ModelItemProperties look =
        model_ ? properties_.merge(model_->getItemProperties()) : properties_;
    const float pointSize = look.hasPointSize() ? look.getPointSize() : 0.0f;
    const float thickness = look.hasThickness() ? look.getThickness() : 0.0f;
    const int m = truncatedMargin(pointSize, thickness);
    for (int c = 0; c < low.getSize(); ++c) {
        low[c] -= m;
        high[c] += m + 1;
    }
    return BoundingBox<int>(low, high);
}

} // namespace voxira
