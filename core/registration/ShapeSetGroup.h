#pragma once

#include <vector>

#include "core/foundation/ElementTypes.h"
#include "core/geometry/ShapeSet.h"

namespace voxira {

// An ordered list of shape sets, the members, which the group does not own; the same set may
// be listed more than once. Members are parallel lists: shape i of one member stands for the
// same structure as shape i of every other. Copies share the members.
template <class T> class ShapeSetGroup {
public:
    ShapeSetGroup() = default;
    ShapeSetGroup(const ShapeSetGroup&) = default;
    ShapeSetGroup& operator=(const ShapeSetGroup&) = default;
    ~ShapeSetGroup() = default;

    void add(ShapeSet<T>* set) { members_.push_back(set); }
    // Takes out every entry holding this pointer; the others keep their order.
    void remove(const ShapeSet<T>* set);
    // No bound check: 0 <= i < size().
    ShapeSet<T>* at(int i) { return members_[i]; }
    const ShapeSet<T>* at(int i) const { return members_[i]; }
    int size() const { return static_cast<int>(members_.size()); }

    // Per shape index of the first member, the mean of that shape over all members (a new
    // shape, owned by the caller through the returned set: dispose of it with clear()),
    // flagged as a reference when every member flags it. SizeError when a member holds fewer
    // shapes than the first; the errors of ShapeSet<T>::average pass through, and no shape
    // made so far is left behind.
    ShapeSet<T> average() const;

private:
    std::vector<ShapeSet<T>*> members_;
};

#define VOXIRA_EXTERN_SHAPE_SET_GROUP(T) extern template class ShapeSetGroup<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_SHAPE_SET_GROUP)
#undef VOXIRA_EXTERN_SHAPE_SET_GROUP

} // namespace voxira
