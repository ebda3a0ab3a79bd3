/*
 * Implements the vector-position overloads by checking how many coordinates the vector holds and
 * forwarding them to the scalar-coordinate overloads that subclasses supply.
 */
#include "core/filters/Interpolation.h"

namespace voxira {

template <class T> Interpolation<T>::~Interpolation() = default;

template <class T>
T Interpolation<T>::value(const Vector<float>& position, const PixelMatrix<T>& matrix) const
{
    // Only the count is checked; the coordinates pass unchanged to the scalar overload, which
    // handles their range.
    if (position.getSize() < 2)
        throwError<SizeError>("T Interpolation<T>::value(const Vector<float>&, const "
                              "PixelMatrix<T>&) const",
                              "The position has fewer than 2 coordinates");
    return value(position[0], position[1], matrix);
}

template <class T>
T Interpolation<T>::value(const Vector<float>& position, const VoxelMatrix<T>& volume) const
{
    if (position.getSize() < 3)
        throwError<SizeError>("T Interpolation<T>::value(const Vector<float>&, const "
                              "VoxelMatrix<T>&) const",
                              "The position has fewer than 3 coordinates");
    // The call is virtual, so a subclass's three-coordinate override does the interpolation.
    return value(position[0], position[1], position[2], volume);
}

// Instantiates the class for each floating type.
#define VOXIRA_INSTANTIATE_INTERPOLATION(T) template class Interpolation<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_INTERPOLATION)
#undef VOXIRA_INSTANTIATE_INTERPOLATION

} // namespace voxira
