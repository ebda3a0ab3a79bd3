#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "core/foundation/Vector.h"
#include "core/geometry/ConcreteVertexIterator.h"
#include "core/geometry/GeometryTypes.h"
#include "core/geometry/Shape.h"

namespace voxira {

// A point set: an ordered list of indices into the shape's shared vertex server. Vertex p is
// the server's vector at the index stored at position p. Copies share the server and copy only
// the index list; editing the list never touches the server, and nothing here detaches.
//
// Positions are not checked where the cost would fall on every vertex access (vertex(int),
// index); the editing operations refuse positions outside the list with UsageError.
template <class T> class Vertices : public Shape<T> {
public:
    // The cursor of vertex lists and of the shapes derived from them: visits the vertices in
    // index-list order, asking the list's size anew at each step.
    class ConcreteVertexIterator : public voxira::ConcreteVertexIterator<T> {
    public:
        // Stands on the first vertex of the list, which must outlive the cursor.
        explicit ConcreteVertexIterator(Vertices* shape);
        voxira::ConcreteVertexIterator<T>* clone() const override;
        // [place in the list]
        Vector<unsigned int>& position() override;
        int serverIndex() const override;
        void operator++(int) override;
        void operator++() override;
        void reset() override;

    protected:
        ConcreteVertexIterator(const ConcreteVertexIterator& other) = default;

    private:
        void lookUp();

        Vertices* shape_;
        int index_ = 0;
    };

    Vertices() = default;
    // Shares other's server and copies its index list; the name stays empty.
    Vertices(const Vertices& other);
    // An empty shape of this class that then reads the file (Shape::load).
    explicit Vertices(const std::string& fileName);
    // A new private server of these four values, with the indices 0 to size - 1.
    Vertices(int dimension, int size, int capacity, int growth);
    ~Vertices() override;

    // Calls the virtual copy, so that a subclass's copy runs.
    Vertices& operator=(const Vertices& other);
    // Shares the server and copies the index list of another vertex list; std::bad_cast for
    // any other shape, before anything changes.
    void copy(const VertexClient<T>& other) override;
    Vertices* clone() const override;
    int size() const override { return static_cast<int>(indices_.size()); }
    int type() const override { return 6; }
    bool isLayered() const override { return false; }
    // The vertex at list position position[0]; further elements are ignored.
    Vector<T>& vertex(const Vector<unsigned int>& position) override;
    const Vector<T>& vertex(const Vector<unsigned int>& position) const override;
    // Replaces the list by the vertex-list section at the stream's position, on a new server,
    // with the indices 0 to n - 1; returns the type code read. A malformed section throws
    // FileFormatError and leaves the list as it was.
    int read(std::istream& is) override;
    // Writes the vertex-list section with this shape's type code. A stream failure throws
    // FileWriteError.
    void write(std::ostream& os) const override;
    void print(const std::string& title, std::ostream& os) const override;
    voxira::ConcreteVertexIterator<T>* vertexIterator() override;
    voxira::ConcreteVertexIterator<T>* vertexIterator() const override;
    // Appends other's vertices: its indices when it shares this server (so appending a list
    // to itself doubles it), else copies of its coordinates added to this server.
    virtual void append(const Vertices& other);

    Vector<T>& vertex(int position) { return this->server()->vertex(indices_[position]); }
    const Vector<T>& vertex(int position) const
    {
        return this->server()->vertex(indices_[position]);
    }
    // The coordinates of the vertex at the position, read without handing out its slot.
    const T* coordinatesOf(int position) const
    {
        return this->server()->coordinatesOf(indices_[position]);
    }
    int index(int position) const { return indices_[position]; }
    // Stores a server index (0 or more) at the position; the server is not touched.
    void setIndex(int position, int serverIndex);

    // Adds the point to the server (growing it by its growth step when full) and its index to
    // the list: at the end, before a position from 0 to size, or at the front. The list must
    // have a server.
    void appendVertex(const Vector<T>& point);
    void insertVertex(int position, const Vector<T>& point);
    void prependVertex(const Vector<T>& point);

    // Erase list entries; the server keeps every coordinate.
    void removeVertex(int position);
    // Positions first to last, both included.
    void removeVertices(int first, int last);
    // Keeps positions first to last, both included; nothing when last < first.
    void keepVertices(int first, int last);

    // Cuts the list to n entries or extends it with entries 0; with newIndices the new entries
    // count on from the last old entry (from 0 for an empty list). The server is not touched.
    void resize(int n, bool newIndices);
    // Rotates the list so that position k becomes the first; nothing for k <= 0, and k beyond
    // the size counts modulo the size.
    void shift(int k);
    // Reverses the order of the list in place; the server is not touched.
    void reverse();

    // --- Matching and direction ---
    // Queries by coordinates; none of them touches the server, and only match() changes the
    // list. Searches are exhaustive; equal candidates go to the first in list order.

    // The cyclic shift j (0 to size - 1) maximising the sum over m of the scalar products of
    // vertex (m + j) mod size with vertex m of other. SizeError for lists of different sizes.
    int findMatch(const Vertices& other) const;
    // shift(findMatch(other)): lines this list up with the other.
    void match(const Vertices& other);
    // The positions i in this list and j in other of the closest pair of vertices. SizeError
    // when either list is empty; TypeError for int.
    void closestPair(const Vertices& other, int& i, int& j) const;
    // For each position of this list, the position of the nearest vertex of other. SizeError
    // when other is empty and this list is not.
    Vector<int> nearestPositions(const Vertices& other) const;
    // The position of the vertex with the largest (smallest) coordinate on the axis; 0 for an
    // empty list. UsageError for an axis that a vertex does not have.
    int indexOfMax(int axis) const;
    int indexOfMin(int axis) const;
    // The mean axis, without sense, of the directions from the centre to the vertices of a
    // 2-D list, as a vector of length 0 (no preferred axis) to 1 (all on one line through the
    // centre) at an angle in (-90, 90] degrees. With weighted, each direction counts by its
    // distance. Vertices on the centre have no direction and are passed over; SizeError when
    // none is left. ProgramError for another dimension. For int, an empty vector.
    Vector<T> meanDirectionVector(const Vector<T>& centre, bool weighted) const;
    // The same about the centre of gravity; SizeError for an empty list.
    Vector<T> meanDirectionVector(bool weighted) const;
    // --- End of matching and direction ---

protected:
    // Refuses, before a writer starts, a non-empty list without a server, an index beyond the
    // server's size and a vertex with fewer coordinates than the dimension.
    void requireWritable(const char* where) const;

private:
    void requireServer(const char* where) const;
    void requirePosition(bool valid, const char* where) const;
    void addVertex(std::vector<int>::size_type at, const Vector<T>& point, const char* where);

    std::vector<int> indices_;
};

#define VOXIRA_EXTERN_VERTICES(T) extern template class Vertices<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_VERTICES)
#undef VOXIRA_EXTERN_VERTICES

} // namespace voxira
