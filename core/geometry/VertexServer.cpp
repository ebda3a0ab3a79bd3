#include "core/geometry/VertexServer.h"

#include <algorithm>
#include <climits>
#include <ostream>
#include <utility>

namespace voxira {

namespace {
const char* const appendWhere = "void VertexServer<T>::append(const VertexServer&)";
} // namespace

template <class T>
VertexServer<T>::VertexServer(int dimension, int size, int capacity, int growth)
    : dimension_(dimension), size_(size), growth_(growth > 0 ? growth : size)
{
    if (dimension < 0 || size < 0)
        throwError<ValueError>("VertexServer<T>::VertexServer(int,int,int,int)",
                               "Negative space dimension or size");
    addSlots(capacity > size ? capacity : size);
}

template <class T>
VertexServer<T>::VertexServer(const VertexServer& other)
    : dimension_(other.dimension_), size_(other.size_), growth_(other.growth_)
{
    copySlots(other);
}

template <class T> VertexServer<T>& VertexServer<T>::operator=(const VertexServer& other)
{
    if (&other == this) return *this;
    VertexServer copy(other);
    dimension_ = copy.dimension_;
    size_ = copy.size_;
    growth_ = copy.growth_;
    table_.swap(copy.table_);
    blocks_.swap(copy.blocks_);
    return *this;
}

template <class T> VertexServer<T>::~VertexServer() = default;

template <class T> void VertexServer<T>::copySlots(const VertexServer& other)
{
    addSlots(other.capacity());
    // A slot that was resized keeps its own size in the copy.
    for (std::size_t i = 0; i < table_.size(); ++i)
        *table_[i] = *other.table_[i];
}

template <class T> void VertexServer<T>::addSlots(int count)
{
    if (count <= 0) return;
    // All room is made first, so that an allocation failure leaves the server as it was.
    const std::size_t needed = table_.size() + static_cast<std::size_t>(count);
    // The table's storage grows geometrically, so that a server grown a few slots at a time
    // (growth step 1) costs linear time overall; capacity() stays the table's length.
    if (table_.capacity() < needed) table_.reserve(std::max(needed, 2 * table_.capacity()));
    const auto dimension = static_cast<std::size_t>(dimension_);
    const std::size_t spare =
        blocks_.empty() ? 0 : blocks_.back().vertices.capacity() - blocks_.back().vertices.size();
    const std::size_t fromLast = std::min(spare, static_cast<std::size_t>(count));
    const std::size_t rest = static_cast<std::size_t>(count) - fromLast;
    Block fresh;
    if (rest > 0) {
        // A server that grows again gets room for as many slots as it has, so that growing
        // slot by slot makes few blocks; the first block holds just what was asked for.
        const std::size_t room = blocks_.empty() ? rest : std::max(rest, table_.size());
        if (dimension > 0) fresh.coordinates.reset(new T[room * dimension]);
        fresh.vertices.reserve(room);
        if (blocks_.size() == blocks_.capacity()) blocks_.reserve(2 * blocks_.size() + 1);
    }
    // Nothing below allocates.
    const auto lend = [&](Block& block, std::size_t n) {
        // Without coordinates (dimension 0) every slot is empty and views nothing.
        T* at = dimension > 0 ? block.coordinates.get() + block.vertices.size() * dimension : nullptr;
        for (std::size_t k = 0; k < n; ++k) {
            table_.push_back(&block.vertices.emplace_back(LentStorage{}, at, dimension_));
            if (at) at += dimension;
        }
    };
    if (fromLast > 0) lend(blocks_.back(), fromLast);
    if (rest > 0) {
        blocks_.push_back(std::move(fresh));
        lend(blocks_.back(), rest);
    }
}

template <class T> void VertexServer<T>::removeSlots(int count)
{
    for (int k = 0; k < count && !table_.empty(); ++k) {
        table_.pop_back();
        Block& block = blocks_.back();
        block.vertices.pop_back();
        if (block.vertices.empty()) blocks_.pop_back();
    }
}

template <class T> void VertexServer<T>::setSize(int n)
{
    if (n < 0) throwError<ValueError>("void VertexServer<T>::setSize(int)", "Negative server size");
    const int capacity = this->capacity();
    if (n > capacity) {
        // Whole growth steps, at least one, up to the first capacity that holds n.
        const long long step = growth_ > 0 ? growth_ : 1;
        const long long steps = (n - capacity + step - 1) / step;
        const long long grown = capacity + steps * step;
        setCapacity(grown > INT_MAX ? INT_MAX : static_cast<int>(grown));
    }
    size_ = n;
}

template <class T> void VertexServer<T>::setCapacity(int m)
{
    if (m < 0)
        throwError<ValueError>("void VertexServer<T>::setCapacity(int)",
                               "Negative server capacity");
    const int capacity = this->capacity();
    if (m < capacity) {
        removeSlots(capacity - m);
        if (size_ > m) size_ = m;
    } else {
        addSlots(m - capacity);
    }
}

template <class T> void VertexServer<T>::clear()
{
    table_.clear();
    table_.shrink_to_fit();
    blocks_.clear();
    blocks_.shrink_to_fit();
    size_ = 0;
}

template <class T> void VertexServer<T>::append(const VertexServer& other)
{
    if (&other == this) throwError<ValueError>(appendWhere, "Cannot append server to itself");
    if (other.dimension_ != dimension_)
        throwError<ValueError>(appendWhere, "Incompatible server space dimension");
    const int first = size_;
    setSize(first + other.size_);
    for (int i = 0; i < other.size_; ++i)
        *table_[first + i] = *other.table_[i];
}

template <class T> void VertexServer<T>::release()
{
    if (refs_ <= 0) return;
    if (--refs_ == 0) delete this;
}

template <class T> void VertexServer<T>::print(const std::string& title, std::ostream& os) const
{
    if (!title.empty()) os << title << std::endl;
    os << "  address  = " << static_cast<const void*>(this) << std::endl;
    os << "  refs     = " << refs_ << std::endl;
    os << "  space    = " << dimension_ << std::endl;
    os << "  capacity = " << capacity() << std::endl;
    os << "  size     = " << size_ << std::endl;
    os << "  growth   = " << growth_ << std::endl;
    for (int i = 0; i < size_; ++i) {
        os << "    " << i << ": ";
        table_[i]->print("", os);
    }
}

#define VOXIRA_INSTANTIATE_VERTEX_SERVER(T) template class VertexServer<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_VERTEX_SERVER)
#undef VOXIRA_INSTANTIATE_VERTEX_SERVER

} // namespace voxira
