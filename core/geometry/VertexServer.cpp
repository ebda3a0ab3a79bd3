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
    const int slots = capacity > size ? capacity : size;
    table_.reserve(slots);
    for (int i = 0; i < slots; ++i)
        table_.push_back(std::make_unique<Vector<T>>(dimension_));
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
    return *this;
}

template <class T> VertexServer<T>::~VertexServer() = default;

template <class T> void VertexServer<T>::copySlots(const VertexServer& other)
{
    table_.reserve(other.table_.size());
    for (const auto& slot : other.table_)
        table_.push_back(std::make_unique<Vector<T>>(*slot));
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
    if (m == capacity) return;
    if (m < capacity) {
        table_.resize(m);
        if (size_ > m) size_ = m;
        return;
    }
    // New slots are made first, so that an allocation failure leaves the table as it was.
    std::vector<std::unique_ptr<Vector<T>>> added;
    added.reserve(m - capacity);
    for (int i = capacity; i < m; ++i)
        added.push_back(std::make_unique<Vector<T>>(dimension_));
    // The table's storage grows geometrically, so that a server grown a few slots at a time
    // (growth step 1) costs linear time overall; capacity() stays the table's length.
    if (table_.capacity() < added.size() + table_.size())
        table_.reserve(std::max(added.size() + table_.size(), 2 * table_.capacity()));
    for (auto& slot : added)
        table_.push_back(std::move(slot));
}

template <class T> void VertexServer<T>::clear()
{
    table_.clear();
    table_.shrink_to_fit();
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
