#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/foundation/Vector.h"
#include "core/geometry/GeometryTypes.h"

namespace voxira {

// The store of vertex coordinates under the shapes: a table of vertices of one space
// dimension, handed out by index and shared by the clients that hold it. Slots are made in
// blocks, one array of coordinates per block, and never move: growing or shrinking the table
// moves only pointers, and a reference to a vertex stays valid while the table grows. A slot
// behaves as a vector of its own (it may be resized; it then takes storage of its own); its
// vector object is made when the slot is first handed out, so a store filled at once
// (freshCoordinates) and read through coordinatesOf makes none.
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
    int capacity() const { return static_cast<int>(first_.used() + table_.size()); }
    int growth() const { return growth_; }
    int refs() const { return refs_; }
    void setGrowth(int growth) { growth_ = growth; }

    // No bounds test: callers pass an index from 0 to size - 1.
    Vector<T>& vertex(int index) { return *slot(static_cast<std::size_t>(index)); }
    const Vector<T>& vertex(int index) const { return *slot(static_cast<std::size_t>(index)); }

    // The coordinates of vertices 0 to size - 1 as one array, vertex after vertex, for filling
    // a new server at once; null unless they lie in one block none of whose slots was handed
    // out yet. The vertices then hold what was written.
    T* freshCoordinates();
    // The coordinates of vertices 0 to size - 1 as one array, for reading many at once; null
    // unless they lie in one block none of whose slots was handed out yet.
    const T* coordinatesInPlace() const
    {
        if (first_.made() > 0 || static_cast<std::size_t>(size_) > first_.used()) return nullptr;
        return first_.coordinates();
    }
    // The coordinates that vertex(index) holds, read without handing out its slot.
    const T* coordinatesOf(int index) const
    {
        const auto i = static_cast<std::size_t>(index);
        if (i < first_.used() && i >= first_.made())
            return first_.coordinates() + i * static_cast<std::size_t>(dimension_);
        return slot(i)->getData();
    }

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
    // Room for slots made at once: one array of their coordinates, slot after slot, and one
    // for the slot objects that they are lent, allocated when the first object is made.
    // Slots are added and removed at the end only, so those in use never move. A slot in use
    // may wait for its object (made()); its coordinates are there anyway.
    class Block {
    public:
        Block() = default;
        // Room for `room` slots of the dimension, none in use yet; withObjects allocates the
        // room for the objects now.
        Block(std::size_t room, int dimension, bool withObjects);
        Block(Block&& other) noexcept;
        Block& operator=(Block&& other) noexcept;
        ~Block();

        std::size_t room() const { return room_; }
        std::size_t used() const { return used_; }
        // Slots 0 to made() - 1 have their objects.
        std::size_t made() const { return made_; }
        Vector<T>* objects() const { return objects_; }
        T* coordinates() const { return coordinates_; }
        // Puts the next slot in use, with its object (lend: the room for objects must exist)
        // or without (reserve); the room must not be full.
        Vector<T>* lend(int dimension) noexcept;
        void reserve() noexcept { ++used_; }
        // Makes the objects of the slots in use up to index (one in use).
        Vector<T>* make(std::size_t index, int dimension);
        // Takes the last slot out of use, destroying its object.
        void removeLast() noexcept;

    private:
        T* coordinates_ = nullptr;
        Vector<T>* objects_ = nullptr;
        std::size_t room_ = 0;
        std::size_t used_ = 0;
        std::size_t made_ = 0;
    };

    // The first block's slots come first, their objects made on first use; those of later
    // blocks are reached through the table. A later block exists only while the first one
    // is full.
    Vector<T>* slot(std::size_t index) const
    {
        if (index < first_.made()) return first_.objects() + index;
        if (index < first_.used()) return first_.make(index, dimension_);
        return table_[index - first_.used()];
    }
    void copySlots(const VertexServer& other);
    // Appends count slots of the dimension, in the last block's room first.
    void addSlots(int count);
    // Destroys the last count slots.
    void removeSlots(int count);

    int dimension_ = 0;
    int size_ = 0;
    int growth_ = 0;
    int refs_ = 0;
    // Mutable: reading a vertex may make its slot's object.
    mutable Block first_;
    std::vector<Vector<T>*> table_;
    std::vector<Block> blocks_;
};

#define VOXIRA_EXTERN_VERTEX_SERVER(T) extern template class VertexServer<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_VERTEX_SERVER)
#undef VOXIRA_EXTERN_VERTEX_SERVER

} // namespace voxira
