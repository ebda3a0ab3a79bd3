#pragma once

#include <string>
#include <vector>

#include "core/geometry/GeometryTypes.h"

namespace voxira {

template <class T> class Shape;

// A named, ordered list of shape pointers, each entry with one reference flag. An entry may be
// null (an empty entry). Copies share the shape objects; ownership is the callers' rule: only
// clear() deletes shapes, so sets that list the same shapes are discarded before a clear.
// Positions are not checked: callers pass 0 to size - 1.
template <class T> class ShapeSet {
public:
    ShapeSet() = default;
    ShapeSet(const ShapeSet&) = default;
    ShapeSet& operator=(const ShapeSet&) = default;
    ~ShapeSet() = default;

    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    int size() const { return static_cast<int>(shapes_.size()); }
    Shape<T>* at(int i) const { return shapes_[i]; }
    bool isReference(unsigned int i) const { return references_[i]; }

    // Appends the pointer (null allowed) and its flag; the set does not take ownership.
    void add(Shape<T>* shape, bool reference);
    // Takes out the first entry holding exactly this pointer, without deleting the shape.
    void remove(const Shape<T>* shape);
    // Deletes the shape of every non-empty entry, in index order, then empties the set; the
    // name stays.
    void clear();

    // A new set named "" of the flagged entries, in order, each flagged; the shapes are shared.
    ShapeSet references() const;
    // At least one entry, and every entry flagged.
    bool allReferences() const;

private:
    std::string name_;
    std::vector<Shape<T>*> shapes_;
    std::vector<bool> references_;
};

#define VOXIRA_EXTERN_SHAPE_SET(T) extern template class ShapeSet<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_SHAPE_SET)
#undef VOXIRA_EXTERN_SHAPE_SET

} // namespace voxira
