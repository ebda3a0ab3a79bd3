#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/Vector.h"
#include "core/geometry/GeometryTypes.h"

namespace voxira {

// The store of vertex coordinates under the shapes: a table of vertices of one space
// dimension, handed out by index and shared by the clients that hold it. Slots are made in
// blocks, one allocation of coordinates per block, and never move: growing or shrinking the
// table moves only pointers, and a reference to a vertex stays valid while the table grows.
// A slot behaves as a vector of its own (it may be resized; it then takes storage of its own).
//
// The reference count is a plain int: a server and all its clients are used by one thread at a
// time. To hand coordinates to another thread, detach a copy first (VertexClient::detach) and
// let only that thread use it.
//
// Servers live on the heap; clients retain and release them, and the release that brings the
// count to 0 deletes the server.
template <class T> class VertexServer {
public:
    // A capacity of 0 or less takes the size; a growth step of 0 or less takes the size. A
    // capacity below the size is raised to the size. A negative dimension or size is refused
    // with ValueError.
    VertexServer(int dimension, int size, int capacity, int growth);
    // A deep copy of every slot of other, with a reference count of 0.
    VertexServer(const VertexServer& other);
    // Copies other's dimension, size, growth step and every slot; the reference count stays
    // that of this server, since it counts the clients holding this object.
    VertexServer& operator=(const VertexServer& other);
    ~VertexServer();

    int dimension() const { return dimension_; }
    int size() const { return size_; }
    int capacity() const { return static_cast<int>(table_.size()); }
    int growth() const { return growth_; }
    int refs() const { return refs_; }
    void setGrowth(int growth) { growth_ = growth; }

    // No bounds test: callers pass an index from 0 to size - 1.
    Vector<T>& vertex(int index) { return *table_[index]; }
    const Vector<T>& vertex(int index) const { return *table_[index]; }

    // Grows the table by whole growth steps when n exceeds the capacity; never shrinks it.
    // Slots beyond the size keep their coordinates. A negative n is refused with ValueError.
    void setSize(int n);
    // Creates or destroys slots; a size above the new capacity is lowered to it.
    void setCapacity(int m);
    // Deletes every slot: capacity and size 0.
    void clear();
    // Adds copies of other's vertices after this server's vertices.
    void append(const VertexServer& other);

    VertexServer* retain()
    {
        ++refs_;
        return this;
    }
    // Deletes this server when the count reaches 0; does nothing at 0 already.
    void release();

    // The state and the vertices in use, each line flushed.
    void print(const std::string& title, std::ostream& os) const;

private:
    // Slots made at once over one array of coordinates that they are lent. The slot list
    // never grows beyond the room reserved for it, so its slots stay in place.
    struct Block {
        std::unique_ptr<T[]> coordinates;
        std::vector<Vector<T>> vertices;
    };

    void copySlots(const VertexServer& other);
    // Appends count slots of the dimension to the table, in the last block's room first.
    void addSlots(int count);
    // Destroys the last count slots of the table.
    void removeSlots(int count);

    int dimension_ = 0;
    int size_ = 0;
    int growth_ = 0;
    int refs_ = 0;
    std::vector<Vector<T>*> table_;
    std::vector<Block> blocks_;
};

#define VOXIRA_EXTERN_VERTEX_SERVER(T) extern template class VertexServer<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_VERTEX_SERVER)
#undef VOXIRA_EXTERN_VERTEX_SERVER

} // namespace voxira
