#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <type_traits>
#include <vector>

#include "core/foundation/Vector.h"
#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/Shape.h"
#include "core/geometry/Vertices.h"

namespace voxira::test {

using GeometryTypes = ::testing::Types<double, long double, float, int>;
using FloatGeometryTypes = ::testing::Types<double, long double, float>;

using Points = std::vector<std::vector<double>>;

// The message of the operations that need at least one vertex.
const char* const kNoVertex = "This shape contains no vertex";

// The message of the operations that integer coordinates do not support.
const char* const kNotForInt = "Method not available for type 'int'";

// These coordinates as a vector of T.
template <class T> Vector<T> vectorOf(const std::vector<double>& values)
{
    Vector<T> v(static_cast<int>(values.size()));
    for (int i = 0; i < v.getSize(); ++i)
        v[i] = static_cast<T>(values[i]);
    return v;
}

template <class T> Vector<T> point(std::initializer_list<double> values)
{
    Vector<T> v(static_cast<int>(values.size()));
    int i = 0;
    for (double x : values)
        v[i++] = static_cast<T>(x);
    return v;
}

// A vertex list on a new server of the first point's dimension, holding the points in order.
template <class T> Vertices<T> makeVertices(const Points& points)
{
    const int n = static_cast<int>(points.size());
    const int d = n > 0 ? static_cast<int>(points[0].size()) : 0;
    Vertices<T> list(d, 0, n, n > 0 ? n : 1);
    for (const auto& p : points) {
        Vector<T> v(static_cast<int>(p.size()));
        for (int i = 0; i < v.getSize(); ++i)
            v[i] = static_cast<T>(p[i]);
        list.appendVertex(v);
    }
    return list;
}

// The elements of a vector as doubles.
template <class T> std::vector<double> valuesOf(const Vector<T>& v)
{
    std::vector<double> r;
    for (int i = 0; i < v.getSize(); ++i)
        r.push_back(static_cast<double>(v[i]));
    return r;
}

// The coordinates of a shape in iteration order.
template <class T> Points coordinates(const Shape<T>& shape)
{
    Points result;
    for (ConstVertexIterator<T> v(shape); *v; v++) {
        std::vector<double> p;
        for (int i = 0; i < (*v)->getSize(); ++i)
            p.push_back(static_cast<double>((**v)[i]));
        result.push_back(p);
    }
    return result;
}

// An absolute tolerance for results that go through square roots or decompositions.
template <class T> double closeTolerance()
{
    return std::is_same_v<T, float> ? 1e-4 : 1e-9;
}

template <class T> std::vector<int> indicesOf(const Vertices<T>& list)
{
    std::vector<int> result;
    for (int p = 0; p < list.size(); ++p)
        result.push_back(list.index(p));
    return result;
}

// A shape that keeps every default of the base: no vertices, base cursors.
template <class T> class BareShape : public Shape<T> {
public:
    BareShape* clone() const override { return new BareShape(*this); }
    int size() const override { return 0; }
    int type() const override { return 7; }
    bool isLayered() const override { return true; }
    Vector<T>& vertex(const Vector<unsigned int>&) override { return unused_; }
    const Vector<T>& vertex(const Vector<unsigned int>&) const override { return unused_; }
    int read(std::istream&) override { return 7; }
    void write(std::ostream&) const override {}

private:
    Vector<T> unused_;
};

} // namespace voxira::test
