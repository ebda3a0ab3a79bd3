/*
 * The shared part of every shape: operations that walk the vertices through the iterators a
 * concrete shape supplies and change the coordinates in place. Addition, subtraction, scaling,
 * translation and transformation write through VertexIterator, while cog and normStatistics read
 * through ConstVertexIterator. Only division recurses into the child shapes, and center composes
 * cog with translate. Each member is instantiated here once per geometry type.
 */
#include "core/geometry/Shape.h"

#include <algorithm>
#include <ostream>
#include <type_traits>

#include "core/foundation/ElementArithmetic.h"
#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/VertexIterator.h"
#include "core/linalg/Matrix.h"

namespace voxira {

namespace {

const char* const incompatibleShapes = "Shapes are not compatible for addition";

template <class T> bool compatible(const Shape<T>& a, const Shape<T>& b)
{
    // The type code keeps different shape classes apart even when dimension and size agree.
    return a.type() == b.type() && a.dimension() == b.dimension() && a.size() == b.size();
}

} // namespace

template <class T> Shape<T>::Shape() = default;

template <class T>
Shape<T>::Shape(int dimension, int size, int capacity, int growth)
    : VertexClient<T>(dimension, size, capacity, growth)
{
}

template <class T> Shape<T>::Shape(const Shape& other) : VertexClient<T>(other), children_() {}

template <class T> Shape<T>::~Shape() = default;

template <class T> Shape<T>& Shape<T>::operator=(const Shape& other)
{
    this->copy(other);
    return *this;
}

template <class T> int Shape<T>::dimension() const
{
    return this->server() ? this->server()->dimension() : 0;
}

template <class T> void Shape<T>::operator+=(const Shape& other)
{
    if (!compatible(*this, other))
        throwError<UsageError>("void Shape<T>::operator+=(const Shape&)", incompatibleShapes);
    ConstVertexIterator<T> w(other);
    // The iterators step in lockstep and stop when either yields nothing; the compatibility check
    // makes both run out together.
    for (VertexIterator<T> v(*this); *v && *w; v++, w++)
        **v += **w;
}

template <class T> void Shape<T>::operator-=(const Shape& other)
{
    if (!compatible(*this, other))
        throwError<UsageError>("void Shape<T>::operator+=(const Shape&)", incompatibleShapes);
    ConstVertexIterator<T> w(other);
    for (VertexIterator<T> v(*this); *v && *w; v++, w++)
        **v -= **w;
}

template <class T> void Shape<T>::print(const std::string& title, std::ostream& os) const
{
    if (!title.empty()) os << title << std::endl;
    VertexClient<T>::print("Shape: " + name_, os);
}

template <class T> ConcreteVertexIterator<T>* Shape<T>::vertexIterator()
{
    return new ConcreteVertexIterator<T>;
}

template <class T> ConcreteVertexIterator<T>* Shape<T>::vertexIterator() const
{
    return new ConcreteVertexIterator<T>;
}

template <class T> ConcreteEdgeIterator<T>* Shape<T>::edgeIterator()
{
    return new ConcreteEdgeIterator<T>;
}

template <class T> ConcreteEdgeIterator<T>* Shape<T>::edgeIterator() const
{
    return new ConcreteEdgeIterator<T>;
}

template <class T> void Shape<T>::operator*=(const T factor)
{
    for (VertexIterator<T> v(*this); *v; v++)
        **v *= factor;
}

template <class T> void Shape<T>::operator/=(const T divisor)
{
    // The int check comes before the loops, so a zero divisor changes nothing; a floating zero
    // goes on to element::div.
    if constexpr (!isFloating<T>)
        if (divisor == 0)
            throwError<MathError>("void Shape<T>::operator/=(const T)", "Division by zero");
    for (VertexIterator<T> v(*this); *v; v++) {
        Vector<T>& c = **v;
        for (int i = 0; i < c.getSize(); ++i)
            c[i] = element::div(c[i], divisor);
    }
    // The size is asked anew at each step; empty entries have nothing to divide.
    for (int i = 0; i < children_.size(); ++i)
        if (Shape* child = children_.at(i)) *child /= divisor;
}

template <class T> void Shape<T>::translate(const Vector<T>& offset)
{
    for (VertexIterator<T> v(*this); *v; v++)
        **v += offset;
}

template <class T> void Shape<T>::scale(const Vector<T>& factors)
{
    // Without a server the dimension is 0, so only an empty factor vector passes.
    const int d = dimension();
    if (factors.getSize() != d)
        throwError<SizeError>("void Shape<T>::scale(const Vector<T>&)",
                              "Incorrect number of scales");
    for (VertexIterator<T> v(*this); *v; v++) {
        Vector<T>& c = **v;
        // A vertex stored with fewer coordinates than the dimension is scaled in those it has.
        const int n = std::min(d, c.getSize());
        for (int i = 0; i < n; ++i)
            c[i] = element::mul(c[i], factors[i]);
    }
}

template <class T> void Shape<T>::scale(const T factor)
{
    // One copy of factor per dimension, so 2 in dimension 3 gives (2, 2, 2), which the size check
    // in scale always accepts.
    Vector<T> factors(dimension());
    factors.fill(factor);
    scale(factors);
}

template <class T> void Shape<T>::transform(const Matrix<T>& m)
{
    for (VertexIterator<T> v(*this); *v; v++)
        **v = m * **v;
}

template <class T> void Shape<T>::center()
{
    // cog throws SizeError for an empty shape before anything moves.
    translate(-cog());
}

template <class T> void Shape<T>::fromVector(const Vector<T>& values)
{
    const int d = dimension();
    // Held as long long, so size times dimension is formed at least in 64 bits and cannot overflow
    // int before the comparison.
    const long long n = size();
    if (values.getSize() != n * d)
        throwError<UsageError>("void Shape<T>::fromVector(const Vector<T>&)",
                               "Size mismatch between this shape and the argument vector");
    int k = 0;
    // Vertex k takes values k*d up to k*d + d - 1; in dimension 3 the second coordinate of vertex
    // 2 is values[7]. A vertex with fewer coordinates skips the rest of its block.
    for (VertexIterator<T> v(*this); *v; v++, ++k) {
        Vector<T>& c = **v;
        const int count = std::min(d, c.getSize());
        for (int i = 0; i < count; ++i)
            c[i] = values[k * d + i];
    }
}

template <class T> Vector<T> Shape<T>::cog() const
{
    const int n = size();
    if (n == 0)
        throwError<SizeError>("Vector<T> Shape<T>::cog() const", "This shape contains no vertex");
    Vector<T> s(dimension());
    s.setZeros();
    for (ConstVertexIterator<T> v(*this); *v; v++)
        s += **v;
    // element::div gives integer division for int: an x sum of 10 over 3 vertices gives 3.
    for (int i = 0; i < s.getSize(); ++i)
        s[i] = element::div(s[i], static_cast<T>(n));
    return s;
}

template <class T> void Shape<T>::normStatistics(T& mean, T& max) const
{
    mean = 0;
    // Starting max at 0 holds because norms are never negative, and both outputs stay 0 for a
    // shape without vertices.
    max = 0;
    const int n = size();
    if (n == 0) return;
    for (ConstVertexIterator<T> v(*this); *v; v++) {
        const T r = (*v)->norm();
        if (r > max) max = r;
        mean += r;
    }
    mean /= static_cast<T>(n);
}

// Explicit instantiation for each geometry type, matching the extern declarations in the header.
#define VOXIRA_INSTANTIATE_SHAPE(T) template class Shape<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_SHAPE)
#undef VOXIRA_INSTANTIATE_SHAPE

} // namespace voxira
