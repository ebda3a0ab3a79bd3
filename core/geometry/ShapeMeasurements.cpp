/*
 * Measures shapes: distances between paired vertices, nearest neighbours, inertia and principal
 * axes, least-squares rigid fits, flattening to one vector and the bounding box. Every method
 * walks the vertices with ConstVertexIterator, and two shapes are paired by their place in
 * iteration order. The nearest-neighbour searches are exhaustive, comparing every pair from a
 * VertexTable filled once. Both rigid fits share one path: fitCentres takes the centres,
 * addCrossCovariance sums the centred products, and finishRigidFit reads the rotation from the SVD
 * of that sum. principalAxes, principalAxesTransform and alignPrincipalAxes all build on inertia.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/foundation/ElementTypes.h"
#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/Shape.h"
#include "core/linalg/SquareMatrix.h"

namespace voxira {

namespace {

const char* const pairedFitWhere =
    "void Shape<T>::leastSquaresRigidTransform(Vector<T>&,SquareMatrix<T>&,const Shape<T>&) const";
const char* const correspondenceFitWhere =
    "void Shape<T>::leastSquaresRigidTransform(Vector<T>&,SquareMatrix<T>&,const Shape<T>&,const "
    "vector<Vector<unsigned int> >&) const";

// The vertices of a shape in iteration order, and their positions when asked for, read once so
// that the exhaustive searches do not go through the virtual cursor for every pair.
template <class T> struct VertexTable {
    // Positions are copied only when asked for, since the distance-only searches never read them.
    VertexTable(const Shape<T>& shape, bool withPositions)
    {
        for (ConstVertexIterator<T> v(shape); *v; v++) {
            // Only pointers are stored, so a table is used within one call while the shape stays
            // unchanged.
            vertices.push_back(*v);
            if (withPositions) positions.push_back(v.position());
        }
    }
    std::vector<const Vector<T>*> vertices;
    typename Shape<T>::PositionList positions;
};

// M += (v - c1)(w - c2)^T. The vertices have the sizes of their centres, which cog() checked.
template <class T>
void addCrossCovariance(SquareMatrix<T>& m, const Vector<T>& v, const Vector<T>& c1,
                        const Vector<T>& w, const Vector<T>& c2)
{
    const int d = c1.getSize();
    for (int i = 0; i < d; ++i) {
        // With v = (3, 1), c1 = (1, 1), w = (2, 5) and c2 = (0, 1), row 0 has a = 2 and gains 4
        // and 8, while row 1 has a = 0 and gains nothing.
        const T a = static_cast<T>(v[i] - c1[i]);
        T* row = m[i].getData();
        for (int j = 0; j < d; ++j)
            row[j] = static_cast<T>(row[j] + a * static_cast<T>(w[j] - c2[j]));
    }
}

// The centres of both shapes; the target must have the dimension of the moving shape, since the
// cross-covariance is square.
template <class T>
void fitCentres(const Shape<T>& moving, const Shape<T>& target, Vector<T>& c1, Vector<T>& c2)
{
    c1 = moving.cog();
    c2 = target.cog();
    // Only the dimensions are compared here; each caller checks the vertex counts itself.
    if (c2.getSize() != c1.getSize())
        throwError<SizeError>("void Matrix<T>::operator+=(const Matrix&)",
                              "The dimensions of the two matrices differ");
}

// The rotation R and translation t of the least-squares map x -> R x + t from the
// cross-covariance M of the centred pairs. M = U^T diag(s) V^T here: the rows of U are the
// left singular vectors and the columns of V the right ones, so the best orthogonal map is V U.
// When that is a reflection, the sign of the singular pair with the smallest singular value is
// turned: the values come unsorted, and flipping any other pair gives a worse rotation.
template <class T>
void finishRigidFit(const SquareMatrix<T>& m, const Vector<T>& c1, const Vector<T>& c2,
                    Vector<T>& translation, SquareMatrix<T>& rotation)
{
    const int d = c1.getSize();
    // A zero-dimensional fit returns an empty rotation and translation without calling the SVD.
    if (d == 0) {
        rotation.setSize(0);
        translation.setSize(0);
        return;
    }
    SquareMatrix<T> u;
    SquareMatrix<T> v;
    const Vector<T> s = m.svd(&u, &v);
    SquareMatrix<T> r = v * u;
    // A negative determinant marks a reflection; negating column k of v turns the sign of the
    // determinant of v u, and minPos gives the smallest singular value, so in 2D with s = (5, 0.1)
    // k is 1.
    if (r.determinant() < 0) {
        const int k = s.minPos();
        for (int i = 0; i < d; ++i)
            v(i, k) = -v(i, k);
        r = v * u;
    }
    rotation = r;
    // The translation sends the centre of the moving shape onto the target's: r c1 + t = c2.
    translation = c2 - r * c1;
}

} // namespace

template <class T> Vector<T> Shape<T>::squareDistances(const Shape& shape) const
{
    const char* const where = "Vector<T> Shape<T>::squareDistances(const Shape<T>&) const";
    if (&shape == this) throwError<ValueError>(where, "Argument shape is equal to this");
    const int n = size();
    // The sizes must be equal, and entry i is the sdistance of the i-th pair in iteration order.
    if (shape.size() != n) throwError<SizeError>(where, "The two shapes have distinct sizes");
    Vector<T> result;
    result.setZeros(n);
    int i = 0;
    ConstVertexIterator<T> w(shape);
    for (ConstVertexIterator<T> v(*this); *v && *w && i < n; v++, w++, ++i)
        result[i] = (*v)->sdistance(**w);
    return result;
}

template <class T> T Shape<T>::rmsDistance(const Shape& shape) const
{
    // The mean refuses int with TypeError and two empty shapes with SizeError.
    const T mean = squareDistances(shape).mean();
    if constexpr (isFloating<T>)
        return std::sqrt(mean);
    else
        return mean;
}

template <class T> Vector<T> Shape<T>::squareNearestNeighborDistances(const Shape& s) const
{
    if (&s == this)
        throwError<ValueError>(
            "Vector<T> Shape<T>::squareNearestNeighborDistances(const Shape<T>&) const",
            "Argument s is equal to this");
    const int n = size();
    Vector<T> result;
    result.setZeros(n);
    // An empty shape returns an empty result without walking s.
    if (n == 0) return result;
    const VertexTable<T> others(s, false);
    const int m = static_cast<int>(others.vertices.size());
    // The minimum of an empty scratch vector refuses a search against a shape without vertices.
    Vector<T> scratch(m);
    int i = 0;
    // A vertex of s that coincides with v gives 0, unlike in nearestNeighbors() further down.
    for (ConstVertexIterator<T> v(*this); *v && i < n; v++, ++i) {
        for (int j = 0; j < m; ++j)
            scratch[j] = (*v)->sdistance(*others.vertices[j]);
        result[i] = scratch.min();
    }
    return result;
}

template <class T> Vector<T> Shape<T>::squareNearestNeighborDistances() const
{
    const VertexTable<T> own(*this, false);
    const int n = static_cast<int>(own.vertices.size());
    Vector<T> result;
    result.setZeros(n);
    // With fewer than two vertices there is no other vertex, so the result is all zeros (one zero
    // for a single vertex).
    if (n < 2) return result;
    Vector<T> scratch(n - 1);
    // For each i, scratch holds the n - 1 distances to every other vertex; with n = 3 and i = 1 it
    // holds those to vertices 0 and 2, and a coincident copy gives 0.
    for (int i = 0; i < n; ++i) {
        int j = 0;
        for (int k = 0; k < n; ++k)
            if (k != i) scratch[j++] = own.vertices[i]->sdistance(*own.vertices[k]);
        result[i] = scratch.min();
    }
    return result;
}

template <class T> Vector<T> Shape<T>::nearestNeighborDistances(const Shape& s) const
{
    // For a non-floating type the call goes to refuseType, with the full signature as the where
    // text.
    if constexpr (!isFloating<T>) {
        refuseType<T>(std::string("Vector<") + typeName<T>() + "> Shape<" + typeName<T>() +
                      ">::nearestNeighborDistances(const Shape&) const");
    } else {
        Vector<T> result = squareNearestNeighborDistances(s);
        // The root is taken per entry of the square distances.
        for (int i = 0; i < result.getSize(); ++i)
            result[i] = std::sqrt(result[i]);
        return result;
    }
}

template <class T>
typename Shape<T>::PositionList Shape<T>::nearestNeighbors(const Shape& shape) const
{
    const int n = size();
    // The result has one entry per vertex of this shape; when shape has no vertices, every entry
    // keeps its default value.
    PositionList result(static_cast<std::size_t>(n));
    const VertexTable<T> others(shape, true);
    const std::size_t m = others.vertices.size();
    if (m == 0) return result;
    std::size_t i = 0;
    for (ConstVertexIterator<T> v(*this); *v && i < result.size(); v++, ++i) {
        std::size_t nearest = 0;
        T best = (*v)->sdistance(*others.vertices[0]);
        for (std::size_t j = 1; j < m; ++j) {
            const T d = (*v)->sdistance(*others.vertices[j]);
            // Only a strictly smaller distance replaces best, so among equal distances the
            // earliest vertex in iteration order wins: distances 4, 1, 1 select index 1.
            if (d < best) {
                best = d;
                nearest = j;
            }
        }
        result[i] = others.positions[nearest];
    }
    return result;
}

template <class T> typename Shape<T>::PositionList Shape<T>::nearestNeighbors() const
{
    const VertexTable<T> own(*this, true);
    const std::size_t n = own.vertices.size();
    // An entry keeps its default position when no other vertex lies at a positive distance, as for
    // a single vertex.
    PositionList result(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Distance 0 never qualifies: the vertex itself and its coincident copies are skipped.
        T best = std::numeric_limits<T>::max();
        for (std::size_t k = 0; k < n; ++k) {
            const T d = own.vertices[i]->sdistance(*own.vertices[k]);
            if (d > 0 && d < best) {
                best = d;
                result[i] = own.positions[k];
            }
        }
    }
    return result;
}

template <class T> SquareMatrix<T> Shape<T>::inertia(Vector<T>& center) const
{
    const int d = dimension();
    // The sum is the unnormalised scatter of the vertices about the centre, not yet divided by
    // their count.
    SquareMatrix<T> m(d);
    m.setZeros();
    const Vector<T> c = cog();
    center = c;
    // One walk fills the lower triangle; each element sums over the vertices in their order.
    Vector<T> diff(d);
    for (ConstVertexIterator<T> v(*this); *v; v++) {
        for (int i = 0; i < d; ++i)
            diff[i] = static_cast<T>((**v)[i] - c[i]);
        // For d = 2 each vertex adds dx² to m(0, 0), dx·dy to m(1, 0) and dy² to m(1, 1); the loop
        // after the walk copies m(1, 0) into m(0, 1).
        for (int i = 0; i < d; ++i)
            for (int j = 0; j <= i; ++j)
                m(i, j) = static_cast<T>(m(i, j) + diff[i] * diff[j]);
    }
    for (int i = 0; i < d; ++i)
        for (int j = i + 1; j < d; ++j)
            m(i, j) = m(j, i);
    return m;
}

template <class T> SquareMatrix<T> Shape<T>::inertia() const
{
    Vector<T> center;
    return inertia(center);
}

template <class T> SquareMatrix<T> Shape<T>::principalAxes(Vector<T>& eigenvalues) const
{
    SquareMatrix<T> covariance = inertia();
    // Dividing the scatter by the vertex count gives the covariance; its eigenvalues go back
    // through the parameter.
    covariance /= static_cast<T>(size());
    // The sorted Jacobi decomposition keeps the determinant of the axes at +1.
    SquareMatrix<T> axes;
    covariance.eigenJacobi(eigenvalues, axes, true);
    return axes;
}

template <class T> SquareMatrix<T> Shape<T>::principalAxes() const
{
    Vector<T> eigenvalues;
    return principalAxes(eigenvalues);
}

template <class T>
void Shape<T>::principalAxesTransform(Vector<T>& translation, SquareMatrix<T>& rotation) const
{
    // The scatter matrix has the eigenvectors of the covariance.
    const SquareMatrix<T> scatter = inertia(translation);
    Vector<T> values;
    SquareMatrix<T> axes;
    scatter.eigenJacobi(values, axes, true);
    // The rows of the rotation are the principal axes, so it maps a vector to its coordinates
    // along them.
    rotation = SquareMatrix<T>(axes.transpose());
    // The negated centre moves the centre of gravity to the origin when it is applied before the
    // rotation, as alignPrincipalAxes does.
    translation = -translation;
}

template <class T>
void Shape<T>::leastSquaresRigidTransform(Vector<T>& translation, SquareMatrix<T>& rotation,
                                          const Shape& target) const
{
    Vector<T> c1;
    Vector<T> c2;
    fitCentres(*this, target, c1, c2);
    // The centres are taken first, so a difference in dimension is reported before a difference in
    // size.
    if (target.size() < size())
        throwError<SizeError>(pairedFitWhere,
                              "The target shape has fewer vertices than this shape");
    SquareMatrix<T> m(c1.getSize());
    m.setZeros();
    ConstVertexIterator<T> w(target);
    // Pairs follow iteration order; target vertices beyond this shape's count are not used.
    for (ConstVertexIterator<T> v(*this); *v && *w; v++, w++)
        addCrossCovariance(m, **v, c1, **w, c2);
    finishRigidFit(m, c1, c2, translation, rotation);
}

template <class T>
void Shape<T>::leastSquaresRigidTransform(Vector<T>& translation, SquareMatrix<T>& rotation,
                                          const Shape& target,
                                          const PositionList& correspondences) const
{
    Vector<T> c1;
    Vector<T> c2;
    fitCentres(*this, target, c1, c2);
    const std::size_t n = static_cast<std::size_t>(size());
    // Entry i is the target position that vertex i of this shape, in iteration order, is paired
    // with; extra entries are ignored.
    if (correspondences.size() < n)
        throwError<SizeError>(correspondenceFitWhere, "Fewer correspondences than vertices");
    // Positions are not checked by the shapes, so each one is looked up among the target's.
    std::set<std::vector<unsigned int>> valid;
    for (ConstVertexIterator<T> w(target); *w; w++) {
        const Vector<unsigned int>& p = w.position();
        // The positions are stored as std::vector keys so each correspondence can be looked up in
        // logarithmic time.
        valid.emplace(p.getData(), p.getData() + p.getSize());
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Vector<unsigned int>& p = correspondences[i];
        if (!valid.count(std::vector<unsigned int>(p.getData(), p.getData() + p.getSize())))
            throwError<UsageError>(correspondenceFitWhere,
                                   "A correspondence is not a vertex position of the target");
    }
    SquareMatrix<T> m(c1.getSize());
    m.setZeros();
    std::size_t i = 0;
    for (ConstVertexIterator<T> v(*this); *v && i < n; v++, ++i)
        addCrossCovariance(m, **v, c1, target.vertex(correspondences[i]), c2);
    finishRigidFit(m, c1, c2, translation, rotation);
}

template <class T> Vector<T> Shape<T>::toVector() const
{
    const int d = dimension();
    // The product is formed in long long: 700000000 vertices of dimension 4 make 2800000000
    // values, which exceeds an int and is refused.
    const long long total = static_cast<long long>(size()) * d;
    if (total > std::numeric_limits<int>::max())
        throwError<SizeError>("Vector<T> Shape<T>::toVector() const",
                              "Too many coordinates for one vector");
    Vector<T> result;
    result.setZeros(static_cast<int>(total));
    int k = 0;
    // Vertex k fills entries k d to k d + d - 1, with d = 3 vertex 2 fills 6 to 8, and a vertex
    // shorter than d leaves the rest of its block at zero.
    for (ConstVertexIterator<T> v(*this); *v && k < size(); v++, ++k) {
        const int count = std::min(d, (*v)->getSize());
        for (int i = 0; i < count; ++i)
            result[k * d + i] = (**v)[i];
    }
    return result;
}

template <class T> void Shape<T>::alignPrincipalAxes()
{
    Vector<T> translation;
    SquareMatrix<T> rotation;
    principalAxesTransform(translation, rotation);
    // Translating first makes the rotation turn about the centre of gravity, which is then at the
    // origin.
    translate(translation);
    transform(rotation);
}

template <class T> BoundingBox<T> Shape<T>::boundingBox() const
{
    const int d = dimension();
    ConstVertexIterator<T> v(*this);
    // A shape without vertices gives a box of zero size at the origin, of dimension d.
    if (!*v) {
        Vector<T> origin;
        origin.setZeros(d);
        return BoundingBox<T>(origin, origin);
    }
    Vector<T> hi = **v;
    Vector<T> lo = hi;
    for (v++; *v; v++) {
        const Vector<T>& p = **v;
        // Only coordinates that d, this vertex and the first vertex all have are compared, so a
        // shorter vertex cannot read past its end.
        const int k = std::min({d, p.getSize(), lo.getSize()});
        for (int i = 0; i < k; ++i) {
            if (p[i] < lo[i]) lo[i] = p[i];
            if (p[i] > hi[i]) hi[i] = p[i];
        }
    }
    BoundingBox<T> box;
    box.setMin(lo);
    box.setMax(hi);
    return box;
}

#define VOXIRA_INSTANTIATE_SHAPE_MEASUREMENTS(T)                                                   \
    template Vector<T> Shape<T>::squareDistances(const Shape&) const;                              \
    template T Shape<T>::rmsDistance(const Shape&) const;                                          \
    template Vector<T> Shape<T>::squareNearestNeighborDistances(const Shape&) const;               \
    template Vector<T> Shape<T>::squareNearestNeighborDistances() const;                           \
    template Vector<T> Shape<T>::nearestNeighborDistances(const Shape&) const;                     \
    template Shape<T>::PositionList Shape<T>::nearestNeighbors(const Shape&) const;                \
    template Shape<T>::PositionList Shape<T>::nearestNeighbors() const;                            \
    template SquareMatrix<T> Shape<T>::inertia(Vector<T>&) const;                                  \
    template SquareMatrix<T> Shape<T>::inertia() const;                                            \
    template SquareMatrix<T> Shape<T>::principalAxes(Vector<T>&) const;                            \
    template SquareMatrix<T> Shape<T>::principalAxes() const;                                      \
    template void Shape<T>::principalAxesTransform(Vector<T>&, SquareMatrix<T>&) const;            \
    template void Shape<T>::leastSquaresRigidTransform(Vector<T>&, SquareMatrix<T>&, const Shape&) \
        const;                                                                                     \
    template void Shape<T>::leastSquaresRigidTransform(Vector<T>&, SquareMatrix<T>&, const Shape&, \
                                                       const PositionList&) const;                 \
    template Vector<T> Shape<T>::toVector() const;                                                 \
    template void Shape<T>::alignPrincipalAxes();                                                  \
    template BoundingBox<T> Shape<T>::boundingBox() const;
// Instantiated for each geometry type, so the integer types get every measurement too, with
// nearestNeighborDistances refusing them.
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_SHAPE_MEASUREMENTS)
#undef VOXIRA_INSTANTIATE_SHAPE_MEASUREMENTS

} // namespace voxira
