/*
 * Removes members from a group and averages the members shape by shape, each mean built from a
 * temporary set that shares the members' shapes.
 */
#include "core/registration/ShapeSetGroup.h"

#include "core/foundation/Exception.h"
#include "core/geometry/Shape.h"

namespace voxira {

template <class T> void ShapeSetGroup<T>::remove(const ShapeSet<T>* set)
{
    // Runs backwards, so that erasing entry i shifts only entries already visited; every duplicate
    // of the pointer goes.
    for (int i = size() - 1; i >= 0; --i)
        if (members_[i] == set) members_.erase(members_.begin() + i);
}

template <class T> ShapeSet<T> ShapeSetGroup<T>::average() const
{
    ShapeSet<T> result;
    if (members_.empty()) return result;
    // Example: members of 3, 3 and 5 shapes give three means; a member of 2 shapes fails here,
    // before any shape is made.
    const int n = members_[0]->size();
    for (const ShapeSet<T>* member : members_)
        if (member->size() < n)
            throwError<SizeError>("ShapeSet<T> ShapeSetGroup<T>::average() const",
                                  "A member holds fewer shapes than the first member");
    try {
        for (int i = 0; i < n; ++i) {
            // Shares the members' shapes; destroying it deletes none.
            ShapeSet<T> column;
            for (const ShapeSet<T>* member : members_)
                column.add(member->at(i), member->isReference(i));
            result.add(column.average(), column.allReferences());
        }
    } catch (...) {
        // result owns the means made so far, so they are disposed of before the error passes on.
        result.clear();
        throw;
    }
    return result;
}

#define VOXIRA_INSTANTIATE_SHAPE_SET_GROUP(T) template class ShapeSetGroup<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_SHAPE_SET_GROUP)
#undef VOXIRA_INSTANTIATE_SHAPE_SET_GROUP

} // namespace voxira
