/*
 * Keeps an ordered list of server indices on top of a shared vertex server, and edits that list.
 * The cursor walks the list by position and resolves each entry through the server at every step.
 * Copy, assignment and append compare servers to decide between sharing indices and copying
 * coordinates. Growing operations reserve index room before the server grows, so a failed
 * reservation leaves both untouched. Removal operations change only the index list.
 */
#include "core/geometry/Vertices.h"

#include <algorithm>
#include <numeric>
#include <ostream>

namespace voxira {

namespace {
const char* const noServer = "Vertex list has no vertex server";
const char* const badPosition = "Position out of range";

// Room for extra more entries, made before the server grows so that a failed allocation
// changes nothing. The storage grows geometrically: adding vertices one at a time stays linear.
void reserveIndices(std::vector<int>& indices, std::size_t extra)
{
    const std::size_t needed = indices.size() + extra;
    if (needed > indices.capacity()) indices.reserve(std::max(needed, 2 * indices.capacity()));
}
} // namespace

// --- The cursor ---

template <class T>
Vertices<T>::ConcreteVertexIterator::ConcreteVertexIterator(Vertices* shape) : shape_(shape)
{
    // The list has one axis, so the position vector holds a single element, which position()
    // refreshes on each call.
    this->position_.setSize(1);
    lookUp();
}

template <class T> void Vertices<T>::ConcreteVertexIterator::lookUp()
{
    const VertexServer<T>* server = shape_->server();
    // current_ becomes null once index_ reaches the size, or when the list has no server;
    // serverIndex() reports that state as -1.
    this->current_ = index_ < shape_->size() && server
                         ? &shape_->server()->vertex(shape_->indices_[index_])
                         : nullptr;
}

template <class T>
voxira::ConcreteVertexIterator<T>* Vertices<T>::ConcreteVertexIterator::clone() const
{
    return new ConcreteVertexIterator(*this);
}

template <class T> Vector<unsigned int>& Vertices<T>::ConcreteVertexIterator::position()
{
    // The same vector is returned each time, and each call overwrites element 0 with the current
    // list position.
    this->position_[0] = static_cast<unsigned int>(index_);
    return this->position_;
}

template <class T> int Vertices<T>::ConcreteVertexIterator::serverIndex() const
{
    return this->current_ ? shape_->indices_[index_] : -1;
}

template <class T> void Vertices<T>::ConcreteVertexIterator::operator++(int)
{
    ++index_;
    lookUp();
}

template <class T> void Vertices<T>::ConcreteVertexIterator::operator++()
{
    ++index_;
    lookUp();
}

template <class T> void Vertices<T>::ConcreteVertexIterator::reset()
{
    index_ = 0;
    lookUp();
}

// --- Construction and the shape interface ---

template <class T> Vertices<T>::Vertices(const std::string& fileName) : Vertices()
{
    this->load(fileName);
}

template <class T>
Vertices<T>::Vertices(const Vertices& other) : Shape<T>(other), indices_(other.indices_)
{
}

template <class T>
Vertices<T>::Vertices(int dimension, int size, int capacity, int growth)
    : Shape<T>(dimension, size, capacity, growth), indices_(size)
{
    std::iota(indices_.begin(), indices_.end(), 0);
}

template <class T> Vertices<T>::~Vertices() = default;

template <class T> Vertices<T>& Vertices<T>::operator=(const Vertices& other)
{
    this->copy(other);
    return *this;
}

template <class T> void Vertices<T>::copy(const VertexClient<T>& other)
{
    if (&other == this) return;
    const Vertices& list = dynamic_cast<const Vertices&>(other);
    // The cast throws before anything changes. The indices are copied into a local vector before
    // the base copy, so an allocation failure leaves this list whole, and the final swap cannot
    // throw.
    std::vector<int> indices(list.indices_);
    VertexClient<T>::copy(other);
    indices_.swap(indices);
}

template <class T> Vertices<T>* Vertices<T>::clone() const
{
    return new Vertices(*this);
}

template <class T> Vector<T>& Vertices<T>::vertex(const Vector<unsigned int>& position)
{
    return vertex(static_cast<int>(position[0]));
}

template <class T> const Vector<T>& Vertices<T>::vertex(const Vector<unsigned int>& position) const
{
    return vertex(static_cast<int>(position[0]));
}

template <class T> void Vertices<T>::print(const std::string& title, std::ostream& os) const
{
    Shape<T>::print(title, os);
    // The size comes first, then each server index on its own line in list order.
    os << " Size = " << size() << std::endl;
    os << " Indexes = " << std::endl;
    for (int index : indices_)
        os << "   " << index << std::endl;
}

template <class T> voxira::ConcreteVertexIterator<T>* Vertices<T>::vertexIterator()
{
    return new ConcreteVertexIterator(this);
}

// The cursor hands out writable vertices; the const handle gives read access only.
template <class T> voxira::ConcreteVertexIterator<T>* Vertices<T>::vertexIterator() const
{
    return new ConcreteVertexIterator(const_cast<Vertices*>(this));
}

// --- Editing ---

template <class T> void Vertices<T>::requireServer(const char* where) const
{
    if (!this->server()) throwError<UsageError>(where, noServer);
}

template <class T> void Vertices<T>::requirePosition(bool valid, const char* where) const
{
    if (!valid) throwError<UsageError>(where, badPosition);
}

template <class T> void Vertices<T>::append(const Vertices& other)
{
    const char* const where = "void Vertices<T>::append(const Vertices&)";
    const int c = other.size();
    // Equal servers take this branch, including two null ones: only indices are appended, and no
    // server is required.
    if (other.server() == this->server()) {
        // Copied first: other may be this list.
        std::vector<int> added(other.indices_.begin(), other.indices_.begin() + c);
        indices_.insert(indices_.end(), added.begin(), added.end());
        return;
    }
    requireServer(where);
    // An empty other needs no server, since none of its vertices is read.
    if (c > 0) other.requireServer(where);
    VertexServer<T>* server = this->server();
    const int m = server->size();
    // Reserving before setSize means the push_back calls below never reallocate, so once the
    // server has grown the loop cannot fail on index storage. Example: a server of 5 and an other
    // of 3 grow the server to 8 and append the indices 5, 6 and 7.
    reserveIndices(indices_, static_cast<std::size_t>(c));
    server->setSize(m + c);
    for (int j = 0; j < c; ++j) {
        server->vertex(m + j) = other.vertex(j);
        indices_.push_back(m + j);
    }
}

template <class T> void Vertices<T>::setIndex(int position, int serverIndex)
{
    const char* const where = "void Vertices<T>::setIndex(int,int)";
    requirePosition(position >= 0 && position < size(), where);
    // Only the sign is checked here; an index beyond the server's size is refused by
    // requireWritable when the list is written.
    if (serverIndex < 0) throwError<UsageError>(where, "Negative server index");
    indices_[position] = serverIndex;
}

template <class T>
void Vertices<T>::addVertex(std::vector<int>::size_type at, const Vector<T>& point,
                            const char* where)
{
    requireServer(where);
    // The one reserved slot keeps the insert below from reallocating after the server has grown.
    // Example: a server of 4 and at = 0 put server index 4 at the front of the list.
    reserveIndices(indices_, 1);
    VertexServer<T>* server = this->server();
    const int m = server->size();
    // Growing moves only the table's pointers, so point may be a vertex of this server.
    server->setSize(m + 1);
    server->vertex(m) = point;
    indices_.insert(indices_.begin() + at, m);
}

template <class T> void Vertices<T>::appendVertex(const Vector<T>& point)
{
    addVertex(indices_.size(), point, "void Vertices<T>::appendVertex(const Vector<T>&)");
}

template <class T> void Vertices<T>::insertVertex(int position, const Vector<T>& point)
{
    const char* const where = "void Vertices<T>::insertVertex(int,const Vector<T>&)";
    // A position equal to the size is allowed and appends.
    requirePosition(position >= 0 && position <= size(), where);
    addVertex(position, point, where);
}

template <class T> void Vertices<T>::prependVertex(const Vector<T>& point)
{
    addVertex(0, point, "void Vertices<T>::prependVertex(const Vector<T>&)");
}

template <class T> void Vertices<T>::removeVertex(int position)
{
    requirePosition(position >= 0 && position < size(), "void Vertices<T>::removeVertex(int)");
    indices_.erase(indices_.begin() + position);
}

template <class T> void Vertices<T>::removeVertices(int first, int last)
{
    // Example: removeVertices(1, 2) on [7, 8, 9, 10] leaves [7, 10].
    requirePosition(first >= 0 && first <= last && last < size(),
                    "void Vertices<T>::removeVertices(int,int)");
    indices_.erase(indices_.begin() + first, indices_.begin() + last + 1);
}

template <class T> void Vertices<T>::keepVertices(int first, int last)
{
    if (last < first) return;
    requirePosition(first >= 0 && last < size(), "void Vertices<T>::keepVertices(int,int)");
    // Erasing the tail first leaves the head positions in place, so begin() + first still marks
    // the second cut. Example: keepVertices(2, 4) on seven entries erases positions 5 and 6, then
    // 0 and 1, leaving three.
    indices_.erase(indices_.begin() + last + 1, indices_.end());
    indices_.erase(indices_.begin(), indices_.begin() + first);
}

template <class T> void Vertices<T>::resize(int n, bool newIndices)
{
    if (n < 0) throwError<UsageError>("void Vertices<T>::resize(int,bool)", "Negative size");
    const int old = size();
    indices_.resize(n, 0);
    if (newIndices && n > old) {
        // The new run follows the last entry, not the largest one.
        const int start = old > 0 ? indices_[old - 1] + 1 : 0;
        std::iota(indices_.begin() + old, indices_.end(), start);
    }
}

template <class T> void Vertices<T>::shift(int k)
{
    if (k <= 0 || indices_.empty()) return;
    // Example: with five entries, k = 7 rotates by 2, so old position 2 comes first.
    std::rotate(indices_.begin(), indices_.begin() + k % size(), indices_.end());
}

template <class T> void Vertices<T>::reverse()
{
    std::reverse(indices_.begin(), indices_.end());
}

#define VOXIRA_INSTANTIATE_VERTICES(T) template class Vertices<T>;
// Compiles the class once for each type listed by VOXIRA_FOR_EACH_GEOMETRY_TYPE, matching the
// extern declarations in the header.
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_VERTICES)
#undef VOXIRA_INSTANTIATE_VERTICES

} // namespace voxira
