/*
 * Stores vertex coordinates for shapes that share it, counted by retain and release and deleted
 * when the count reaches zero. Slots live in blocks: the first block is one contiguous coordinate
 * array whose Vector views are built only on demand by make, while each later block lends a view
 * per slot at once and table_ lists those views in order. Size is the count of vertices in use and
 * capacity the count of slots; setSize grows capacity in whole growth steps, setCapacity adds or
 * removes slots at the end, and both leave existing slots in place.
 */
#include "core/geometry/VertexServer.h"

#include <algorithm>
#include <climits>
#include <new>
#include <ostream>
#include <utility>

namespace voxira {

namespace {
const char* const appendWhere = "void VertexServer<T>::append(const VertexServer&)";
} // namespace

// A non-positive growth falls back to the size, so (3,4,0,0) grows four slots at a time.
template <class T>
VertexServer<T>::VertexServer(int dimension, int size, int capacity, int growth)
    : dimension_(dimension), size_(size), growth_(growth > 0 ? growth : size)
{
    if (dimension < 0 || size < 0)
        throwError<ValueError>("VertexServer<T>::VertexServer(int,int,int,int)",
                               "Negative space dimension or size");
    // Capacity is at least the size: asking for 2 slots with size 5 gives 5.
    addSlots(capacity > size ? capacity : size);
}

template <class T>
VertexServer<T>::VertexServer(const VertexServer& other)
    : dimension_(other.dimension_), size_(other.size_), growth_(other.growth_)
{
    copySlots(other);
}

// Building the copy first means a failed allocation leaves this server unchanged; its old storage
// is freed when the copy dies, and the reference count is not touched, so its holders stay.
template <class T> VertexServer<T>& VertexServer<T>::operator=(const VertexServer& other)
{
    if (&other == this) return *this;
    VertexServer copy(other);
    dimension_ = copy.dimension_;
    size_ = copy.size_;
    growth_ = copy.growth_;
    std::swap(first_, copy.first_);
    table_.swap(copy.table_);
    blocks_.swap(copy.blocks_);
    return *this;
}

template <class T> VertexServer<T>::~VertexServer() = default;

// --- Blocks ---

template <class T>
VertexServer<T>::Block::Block(std::size_t room, int dimension, bool withObjects) : room_(room)
{
    // Without coordinates (dimension 0) a slot is empty and views nothing.
    if (dimension > 0) coordinates_ = new T[room * static_cast<std::size_t>(dimension)];
    // Only blocks whose slots go into the table get object storage up front.
    if (withObjects) {
        try {
            objects_ = static_cast<Vector<T>*>(::operator new(room * sizeof(Vector<T>)));
        } catch (...) {
            // A Block whose constructor throws is never destroyed, so the coordinates allocated
            // above are freed here before rethrowing.
            delete[] coordinates_;
            throw;
        }
    }
}

// The emptied source owns nothing, so its destructor frees nothing.
template <class T>
VertexServer<T>::Block::Block(Block&& other) noexcept
    : coordinates_(std::exchange(other.coordinates_, nullptr)),
      objects_(std::exchange(other.objects_, nullptr)), room_(std::exchange(other.room_, 0)),
      used_(std::exchange(other.used_, 0)), made_(std::exchange(other.made_, 0))
{
}

template <class T>
typename VertexServer<T>::Block& VertexServer<T>::Block::operator=(Block&& other) noexcept
{
    // The current contents move into a local that frees them on return, after other's have been
    // taken.
    Block old(std::move(*this));
    coordinates_ = std::exchange(other.coordinates_, nullptr);
    objects_ = std::exchange(other.objects_, nullptr);
    room_ = std::exchange(other.room_, 0);
    used_ = std::exchange(other.used_, 0);
    made_ = std::exchange(other.made_, 0);
    return *this;
}

template <class T> VertexServer<T>::Block::~Block()
{
    // Only the first made_ slots hold constructed views; they are destroyed in reverse before the
    // raw storage is freed.
    while (made_ > 0)
        objects_[--made_].Vector<T>::~Vector();
    ::operator delete(objects_);
    delete[] coordinates_;
}

template <class T> Vector<T>* VertexServer<T>::Block::lend(int dimension) noexcept
{
    // With dimension 3 and two slots used, the new view covers coordinates 6 to 8; made_ takes the
    // new used_, so a block handing out views this way keeps every used slot made.
    Vector<T>* const slot = new (objects_ + used_) Vector<T>(
        LentStorage{}, coordinates_ + used_ * static_cast<std::size_t>(dimension), dimension);
    made_ = ++used_;
    return slot;
}

template <class T> Vector<T>* VertexServer<T>::Block::make(std::size_t index, int dimension)
{
    // A first block has no object storage until a view is first asked for.
    if (!objects_) objects_ = static_cast<Vector<T>*>(::operator new(room_ * sizeof(Vector<T>)));
    const auto stride = static_cast<std::size_t>(dimension);
    // Views are built in order up to index, so made_ stays a count of a leading run: made_ 2 and
    // index 4 build slots 2, 3 and 4 and leave made_ at 5.
    for (; made_ <= index; ++made_)
        new (objects_ + made_) Vector<T>(LentStorage{}, coordinates_ + made_ * stride, dimension);
    return objects_ + index;
}

template <class T> void VertexServer<T>::Block::removeLast() noexcept
{
    // A slot is exactly a Vector<T>: no virtual call is needed to destroy it.
    if (made_ == used_) objects_[--made_].Vector<T>::~Vector();
    --used_;
}

// --- Slots ---

template <class T> void VertexServer<T>::copySlots(const VertexServer& other)
{
    // The new server gets as many slots as the other.
    addSlots(other.capacity());
    // A slot that was resized keeps its own size in the copy; the coordinates of slots not
    // handed out yet are copied as they lie.
    const auto n = static_cast<std::size_t>(capacity());
    const auto dimension = static_cast<std::size_t>(dimension_);
    for (std::size_t i = 0; i < n; ++i) {
        // A used slot that never got a view has only raw coordinates, copied without building a
        // view.
        if (i < other.first_.used() && i >= other.first_.made())
            std::copy_n(other.first_.coordinates() + i * dimension, dimension,
                        first_.coordinates() + i * dimension);
        else
            *slot(i) = *other.slot(i);
    }
}

template <class T> void VertexServer<T>::addSlots(int count)
{
    if (count <= 0) return;
    const auto n = static_cast<std::size_t>(count);
    // The first block takes slots while no later block exists, then the last later block.
    const Block& current = blocks_.empty() ? first_ : blocks_.back();
    // The current block's free room is filled first; the rest needs a new block.
    const std::size_t fromLast = std::min(current.room() - current.used(), n);
    const std::size_t rest = n - fromLast;
    // Only a server with an empty first block, or with no need for a new one, keeps slots out of
    // the table; e.g. a full first block of 4 and 3 more slots puts a new block of room max(3,
    // capacity()) into the table.
    const bool intoTable = !blocks_.empty() || (rest > 0 && first_.room() > 0);

    // All room is made first, so that an allocation failure leaves the server as it was.
    Block fresh;
    if (rest > 0) {
        // A server that grows again gets room for as many slots as it has, so that growing
        // slot by slot makes few blocks; the first block holds just what was asked for.
        const std::size_t room =
            first_.room() == 0 ? rest : std::max(rest, static_cast<std::size_t>(capacity()));
        fresh = Block(room, dimension_, intoTable);
        // Reserving now keeps the later push_back from throwing after slots were handed out.
        if (intoTable && blocks_.size() == blocks_.capacity())
            blocks_.reserve(2 * blocks_.size() + 1);
    }
    if (intoTable) {
        // The table's storage grows geometrically, so that a server grown a few slots at a
        // time (growth step 1) costs linear time overall.
        const std::size_t needed = table_.size() + (blocks_.empty() ? rest : n);
        if (table_.capacity() < needed) table_.reserve(std::max(needed, 2 * table_.capacity()));
    }

    // Nothing below allocates.
    if (blocks_.empty()) {
        for (std::size_t k = 0; k < fromLast; ++k)
            first_.reserve();
    } else {
        Block& last = blocks_.back();
        for (std::size_t k = 0; k < fromLast; ++k)
            table_.push_back(last.lend(dimension_));
    }
    if (rest == 0) return;
    if (!intoTable) {
        // The first block had no room, so nothing is lost by replacing it.
        first_ = std::move(fresh);
        for (std::size_t k = 0; k < rest; ++k)
            first_.reserve();
        return;
    }
    blocks_.push_back(std::move(fresh));
    Block& block = blocks_.back();
    for (std::size_t k = 0; k < rest; ++k)
        table_.push_back(block.lend(dimension_));
}

template <class T> T* VertexServer<T>::freshCoordinates()
{
    // The raw array is offered only while no view exists there and every in-use vertex lies in it;
    // otherwise nullptr.
    if (first_.made() > 0 || static_cast<std::size_t>(size_) > first_.used()) return nullptr;
    return first_.coordinates();
}

template <class T> void VertexServer<T>::removeSlots(int count)
{
    // Slots go from the end: table slots first, dropping each emptied later block, then
    // first-block slots; the loop stops once no slot is left.
    for (int k = 0; k < count; ++k) {
        if (!table_.empty()) {
            table_.pop_back();
            Block& block = blocks_.back();
            block.removeLast();
            if (block.used() == 0) blocks_.pop_back();
        } else if (first_.used() > 0) {
            first_.removeLast();
            // An empty first block gives its room back: later blocks need a full first one.
            if (first_.used() == 0) first_ = Block();
        } else {
            return;
        }
    }
}

template <class T> void VertexServer<T>::setSize(int n)
{
    if (n < 0) throwError<ValueError>("void VertexServer<T>::setSize(int)", "Negative server size");
    const int capacity = this->capacity();
    if (n > capacity) {
        // Whole growth steps, at least one, up to the first capacity that holds n.
        const long long step = growth_ > 0 ? growth_ : 1;
        // Rounds up in whole steps: capacity 10, growth 4 and n 15 give (5+3)/4 = 2 steps and
        // capacity 18. long long keeps the sum from overflowing before the clamp.
        const long long steps = (n - capacity + step - 1) / step;
        const long long grown = capacity + steps * step;
        setCapacity(grown > INT_MAX ? INT_MAX : static_cast<int>(grown));
    }
    // A smaller n only lowers the size; no slot is freed.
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
        // Removing slots below the size takes those vertices with them.
        if (size_ > m) size_ = m;
    } else {
        addSlots(m - capacity);
    }
}

template <class T> void VertexServer<T>::clear()
{
    // Storage is released down to the vectors' own capacity; the reference count is kept.
    first_ = Block();
    table_.clear();
    table_.shrink_to_fit();
    blocks_.clear();
    blocks_.shrink_to_fit();
    size_ = 0;
}

template <class T> void VertexServer<T>::append(const VertexServer& other)
{
    // Self-append is refused; the index and dimension checks come before any change.
    if (&other == this) throwError<ValueError>(appendWhere, "Cannot append server to itself");
    if (other.dimension_ != dimension_)
        throwError<ValueError>(appendWhere, "Incompatible server space dimension");
    const int first = size_;
    // setSize may add slots before each vertex is assigned into place after the old ones.
    setSize(first + other.size_);
    for (int i = 0; i < other.size_; ++i)
        vertex(first + i) = other.vertex(i);
}

template <class T> void VertexServer<T>::release()
{
    // A count already at zero is ignored; reaching zero deletes the server, so the caller must not
    // use it afterwards.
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
    // Only vertices in use are printed, not spare capacity.
    for (int i = 0; i < size_; ++i) {
        os << "    " << i << ": ";
        vertex(i).print("", os);
    }
}

#define VOXIRA_INSTANTIATE_VERTEX_SERVER(T) template class VertexServer<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_VERTEX_SERVER)
#undef VOXIRA_INSTANTIATE_VERTEX_SERVER

} // namespace voxira
