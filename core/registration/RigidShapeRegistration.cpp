/*
 * Moves one vertex by the fitted rigid motion, v -> rotation v + translation, through raw data
 * pointers so that no temporary vector is built for each vertex.
 */
#include "core/registration/RigidShapeRegistration.h"

#include <vector>

namespace voxira {

template <class T> RigidShapeRegistration<T>::~RigidShapeRegistration() = default;

template <class T> void RigidShapeRegistration<T>::transform(Vector<T>& vertex)
{
    // The rotation's column count is the dimension; an unfitted 0 x 0 rotation fails here for any
    // non-empty vertex, before the vertex is touched.
    const int d = rotation_.getCols();
    if (vertex.getSize() != d)
        throwError<SizeError>("Vector<T> Matrix<T>::operator*(const Vector<T>&)",
                              "Incompatible vector and matrix dimensions");
    // The product needs the whole old vertex; shapes are 2-D or 3-D, so a small buffer
    // avoids an allocation per vertex.
    constexpr int small = 4;
    T local[small];
    std::vector<T> large;
    T* w = local;
    if (d > small) {
        large.resize(static_cast<std::size_t>(d));
        w = large.data();
    }
    const T* v = vertex.getData();
    for (int i = 0; i < d; ++i) {
        const T* row = rotation_[i].getData();
        T sum = T(0);
        for (int j = 0; j < d; ++j)
            sum += row[j] * v[j];
        w[i] = sum;
    }
    // Only now is the vertex overwritten, so a failed translation check below leaves it rotated
    // but not translated.
    T* out = vertex.getData();
    for (int i = 0; i < d; ++i)
        out[i] = w[i];
    if (translation_.getSize() != d)
        throwError<SizeError>("void Vector<T>::operator+=(const Vector&)",
                              "Incompatible vector dimensions");
    const T* t = translation_.getData();
    for (int i = 0; i < d; ++i)
        out[i] += t[i];
}

#define VOXIRA_INSTANTIATE_RIGID_SHAPE_REGISTRATION(T) template class RigidShapeRegistration<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_RIGID_SHAPE_REGISTRATION)
#undef VOXIRA_INSTANTIATE_RIGID_SHAPE_REGISTRATION

} // namespace voxira
