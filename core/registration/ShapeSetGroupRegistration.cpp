/*
 * Computes the group residuals by pairing every member with each later one and appending the
 * per-reference RMS distances of each pair.
 */
#include "core/registration/ShapeSetGroupRegistration.h"

#include "core/foundation/Exception.h"
#include "core/geometry/Shape.h"

namespace voxira {

template <class T> ShapeSetGroupRegistration<T>::~ShapeSetGroupRegistration() = default;

template <class T> Vector<T> ShapeSetGroupRegistration<T>::residuals(const ShapeSetGroup<T>& group)
{
    Vector<T> result;
    const int n = group.size();
    for (int i = 0; i < n; ++i) {
        // Member i's references are taken once and reused for every later partner j.
        const ShapeSet<T> a = group.at(i)->references();
        for (int j = i + 1; j < n; ++j) {
            const ShapeSet<T> b = group.at(j)->references();
            if (b.size() < a.size())
                throwError<SizeError>(
                    "Vector<T> ShapeSetGroupRegistration<T>::residuals(const ShapeSetGroup<T>&)",
                    "A member holds fewer reference shapes than the member it is paired with");
            // Example: three members of two references each give the pairs (0,1), (0,2) and (1,2),
            // and six entries.
            result.append(a.rmsDistances(b));
        }
    }
    return result;
}

#define VOXIRA_INSTANTIATE_SHAPE_SET_GROUP_REGISTRATION(T) template class ShapeSetGroupRegistration<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_SHAPE_SET_GROUP_REGISTRATION)
#undef VOXIRA_INSTANTIATE_SHAPE_SET_GROUP_REGISTRATION

} // namespace voxira
