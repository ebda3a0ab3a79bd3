#include "core/filters/GradientOperator.h"

#include <cmath>

namespace voxira {

template <class T> GradientOperator<T>::~GradientOperator() = default;

template <class T> void GradientOperator<T>::apply(PixelMatrix<T>& matrix)
{
    PixelMatrix<T> gx(matrix);
    gradient1(gx);
    gradient2(matrix);
    matrix.setSize(gx.getRows(), gx.getCols());
    for (int i = 0; i < matrix.getRows(); ++i) {
        const T* x = gx[i].getData();
        T* y = matrix[i].getData();
        for (int j = 0; j < matrix.getCols(); ++j)
            y[j] = std::sqrt(x[j] * x[j] + y[j] * y[j]);
    }
}

template <class T> void GradientOperator<T>::apply(VoxelMatrix<T>& volume)
{
    VoxelMatrix<T> p(volume);
    VoxelMatrix<T> q(volume);
    gradient1(volume);
    gradient2(p);
    gradient3(q);
    for (int k = 0; k < volume.getPlanes(); ++k)
        for (int i = 0; i < volume.getRows(); ++i) {
            T* x = volume[k][i].getData();
            const T* y = p[k][i].getData();
            const T* z = q[k][i].getData();
            for (int j = 0; j < volume.getCols(); ++j)
                x[j] = std::sqrt(x[j] * x[j] + y[j] * y[j] + z[j] * z[j]);
        }
}

#define VOXIRA_INSTANTIATE_GRADIENT_OPERATOR(T) template class GradientOperator<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_GRADIENT_OPERATOR)
#undef VOXIRA_INSTANTIATE_GRADIENT_OPERATOR

} // namespace voxira
