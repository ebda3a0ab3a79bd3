/*
 * Keeps shapes_ and references_ in step, one pointer and one flag per index: each method here
 * adds, erases or clears both vectors together. remove() only drops a pointer, while clear()
 * deletes the shapes. The macro instantiates the class for each geometry type.
 */
#include "core/geometry/ShapeSet.h"

#include "core/geometry/Shape.h"

namespace voxira {

template <class T> void ShapeSet<T>::add(Shape<T>* shape, bool reference)
{
    // Reserving first means the flag's push_back cannot reallocate after the shape's push_back has
    // succeeded, so a failed allocation never leaves the two vectors with different lengths.
    references_.reserve(references_.size() + 1);
    shapes_.push_back(shape);
    references_.push_back(reference);
}

template <class T> void ShapeSet<T>::remove(const Shape<T>* shape)
{
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
        if (shapes_[i] == shape) {
            shapes_.erase(shapes_.begin() + i);
            references_.erase(references_.begin() + i);
            return;
        }
    }
}

template <class T> void ShapeSet<T>::clear()
{
    for (Shape<T>* shape : shapes_)
        delete shape;
    shapes_.clear();
    references_.clear();
}

template <class T> ShapeSet<T> ShapeSet<T>::references() const
{
    ShapeSet result;
    for (std::size_t i = 0; i < shapes_.size(); ++i)
        if (references_[i]) result.add(shapes_[i], true);
    return result;
}

template <class T> bool ShapeSet<T>::allReferences() const
{
    // An empty set counts as not all references.
    if (shapes_.empty()) return false;
    for (bool flag : references_)
        if (!flag) return false;
    return true;
}

#define VOXIRA_INSTANTIATE_SHAPE_SET(T) template class ShapeSet<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_SHAPE_SET)
#undef VOXIRA_INSTANTIATE_SHAPE_SET

} // namespace voxira
