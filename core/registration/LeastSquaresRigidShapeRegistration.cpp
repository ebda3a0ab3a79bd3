#include "core/registration/LeastSquaresRigidShapeRegistration.h"

#include <set>

#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/Shape.h"

namespace voxira {

namespace {

const char* const fitWhere = "void RigidShapeRegistration<T>::fit(...)";

// H += (p - cp)(q - cq)^T, with the size checks of the vector and matrix operations it
// stands for.
template <class T>
void addPair(SquareMatrix<T>& h, const Vector<T>& p, const Vector<T>& cp, const Vector<T>& q,
             const Vector<T>& cq)
{
    if (p.getSize() != cp.getSize() || q.getSize() != cq.getSize())
        throwError<SizeError>("Vector<T> Vector<T>::operator-(const Vector&) const",
                              "Incompatible vector dimensions");
    const int d = h.getSize();
    if (cp.getSize() != d || cq.getSize() != d)
        throwError<SizeError>("void Matrix<T>::operator+=(const Matrix&)",
                              "The dimensions of the two matrices differ");
    const T* a = p.getData();
    const T* ca = cp.getData();
    const T* b = q.getData();
    const T* cb = cq.getData();
    for (int i = 0; i < d; ++i) {
        const T ai = a[i] - ca[i];
        T* row = h[i].getData();
        for (int j = 0; j < d; ++j)
            row[j] += ai * (b[j] - cb[j]);
    }
}

// Refuses a list that does not give a target position for every moving vertex; positions
// are not checked by the shapes, so an unknown one would read outside the target.
template <class T>
void checkPositions(const Shape<T>& moving, const Shape<T>& target,
                    const std::vector<Vector<unsigned int>>& positions)
{
    const std::size_t n = static_cast<std::size_t>(moving.size());
    if (positions.size() < n)
        throwError<SizeError>(fitWhere, "Fewer target positions than moving vertices");
    std::set<std::vector<unsigned int>> valid;
    for (ConstVertexIterator<T> w(target); *w; w++) {
        const Vector<unsigned int>& p = w.position();
        valid.emplace(p.getData(), p.getData() + p.getSize());
    }
    for (std::size_t k = 0; k < n; ++k) {
        const Vector<unsigned int>& p = positions[k];
        if (!valid.count(std::vector<unsigned int>(p.getData(), p.getData() + p.getSize())))
            throwError<UsageError>(fitWhere, "A target position is not a vertex of the target");
    }
}

} // namespace

template <class T>
LeastSquaresRigidShapeRegistration<T>::~LeastSquaresRigidShapeRegistration() = default;

template <class T>
void LeastSquaresRigidShapeRegistration<T>::fit(const Shape<T>& moving, const Shape<T>& target)
{
    fitPairs(moving, target, nullptr);
}

template <class T>
void LeastSquaresRigidShapeRegistration<T>::fit(const Shape<T>& moving, const Shape<T>& target,
                                                const PositionList& targetPositions)
{
    fitPairs(moving, target, &targetPositions);
}

template <class T>
void LeastSquaresRigidShapeRegistration<T>::fitPairs(const Shape<T>& moving, const Shape<T>& target,
                                                     const PositionList* positions)
{
    if (!positions && moving.size() != target.size())
        throwError<ProgramError>(fitWhere, "Moving and target shapes have distinct sizes");
    const int d = moving.dimension();
    const Vector<T> cm = moving.cog();
    const Vector<T> ct = target.cog();
    if (positions) checkPositions(moving, target, *positions);

    SquareMatrix<T> h(d);
    h.setZeros();
    if (positions) {
        std::size_t k = 0;
        for (ConstVertexIterator<T> p(moving); *p && k < positions->size(); p++, ++k)
            addPair(h, **p, cm, target.vertex((*positions)[k]), ct);
    } else {
        ConstVertexIterator<T> q(target);
        for (ConstVertexIterator<T> p(moving); *p && *q; p++, q++)
            addPair(h, **p, cm, **q, ct);
    }

    SquareMatrix<T> rotation;
    if (d > 0) {
        // svd gives U H V = Sigma: u holds the left singular vectors as rows, v the right ones
        // as columns, so the best orthogonal map is v u.
        SquareMatrix<T> u;
        SquareMatrix<T> v;
        const Vector<T> s = h.svd(&u, &v);
        rotation = v * u;
        if (rotation.determinant() < T(0)) {
            // A reflection: turn the singular pair of the smallest value (the values come
            // unsorted), by the computed determinant rather than an exact -1.
            SquareMatrix<T> flip;
            flip.setIdentity(d);
            flip(s.minPos(), s.minPos()) = SquareMatrix<T>(u * v).determinant();
            rotation = (v * flip) * u;
        }
    }
    Vector<T> translation = ct - rotation * cm;
    this->rotation_ = rotation;
    this->translation_ = translation;
}

#define VOXIRA_INSTANTIATE_LEAST_SQUARES_RIGID_SHAPE_REGISTRATION(T)                               \
    template class LeastSquaresRigidShapeRegistration<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_LEAST_SQUARES_RIGID_SHAPE_REGISTRATION)
#undef VOXIRA_INSTANTIATE_LEAST_SQUARES_RIGID_SHAPE_REGISTRATION

} // namespace voxira
