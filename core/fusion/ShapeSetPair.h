#pragma once

#include <vector>

#include "core/foundation/ElementTypes.h"
#include "core/foundation/Vector.h"

namespace voxira {

// One entry of the table of unordered pairs of shape sets: the indices of the lower and the
// higher set, and two lists carried with the pair (nothing in the fusion fills them). Copies
// are deep.
template <class T> class ShapeSetPair {
public:
    using IndexLists = std::vector<std::vector<Vector<unsigned int>>>;
    using ValueLists = std::vector<Vector<T>>;

    ShapeSetPair() = default;

    int getFirst() const { return first_; }
    int getSecond() const { return second_; }
    void setFirst(int first) { first_ = first; }
    void setSecond(int second) { second_ = second; }

    const IndexLists& getIndexLists() const { return indexLists_; }
    IndexLists& getIndexLists() { return indexLists_; }
    const ValueLists& getValueLists() const { return valueLists_; }
    ValueLists& getValueLists() { return valueLists_; }
    void setIndexLists(const IndexLists& lists) { indexLists_ = lists; }
    void setValueLists(const ValueLists& lists) { valueLists_ = lists; }

private:
    int first_ = 0;
    int second_ = 0;
    IndexLists indexLists_;
    ValueLists valueLists_;
};

#define VOXIRA_EXTERN_SHAPE_SET_PAIR(T) extern template class ShapeSetPair<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_SHAPE_SET_PAIR)
#undef VOXIRA_EXTERN_SHAPE_SET_PAIR

} // namespace voxira
