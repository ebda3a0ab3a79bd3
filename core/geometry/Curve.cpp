/*
 * Implements the curve's edge cursor and its construction, copying, reading and edge access. The
 * cursor allocates one Edge in reset and then only rewrites that edge's two indices as it advances
 * through positions 0 to n - 2, followed by the closing edge at position n - 1 for a closed curve.
 * It deletes the edge at the end or when it is destroyed. closestPoint walks such a cursor
 * directly over every edge.
 */
#include "core/geometry/Curve.h"

#include <istream>

#include "core/geometry/Edge.h"

namespace voxira {

// --- The edge cursor ---

template <class T>
Curve<T>::ConcreteEdgeIterator::ConcreteEdgeIterator(const Curve& curve) : curve_(&curve)
{
    reset();
}

template <class T> Curve<T>::ConcreteEdgeIterator::~ConcreteEdgeIterator()
{
    delete this->current_;
}

template <class T> void Curve<T>::ConcreteEdgeIterator::setEdge(int a, int b)
{
    // a and b are places in the index list; index() maps them to server indices, so the same Edge
    // object serves every step.
    this->current_->setIndex(0, curve_->index(a));
    this->current_->setIndex(1, curve_->index(b));
}

template <class T> void Curve<T>::ConcreteEdgeIterator::reset()
{
    delete this->current_;
    this->current_ = nullptr;
    position_ = 0;
    closingPending_ = !curve_->isOpen();
    // A curve of zero or one vertex leaves current_ null, so the cursor starts at the end and
    // operator++ returns at once.
    if (curve_->size() >= 2) this->current_ = new Edge<T>(*curve_, 0, 1);
}

template <class T> void Curve<T>::ConcreteEdgeIterator::operator++(int)
{
    if (!this->current_) return;
    const int n = curve_->size();
    ++position_;
    // For a closed curve of two vertices, edge 0 joins 0 to 1; position 1 is then not below 1, so
    // the closing edge joins 1 to 0, and the next step ends. An open curve of four vertices gives
    // positions 0, 1 and 2 and ends at 3.
    if (position_ < n - 1) {
        setEdge(position_, position_ + 1);
    } else if (closingPending_) {
        setEdge(n - 1, 0);
        closingPending_ = false;
    } else {
        delete this->current_;
        this->current_ = nullptr;
    }
}

template <class T>
bool Curve<T>::ConcreteEdgeIterator::operator==(const voxira::ConcreteEdgeIterator<T>& other) const
{
    // The reference cast throws std::bad_cast for a cursor of another class rather than returning
    // false.
    return *this == dynamic_cast<const ConcreteEdgeIterator&>(other);
}

template <class T>
bool Curve<T>::ConcreteEdgeIterator::operator!=(const voxira::ConcreteEdgeIterator<T>& other) const
{
    return !(*this == other);
}

template <class T>
bool Curve<T>::ConcreteEdgeIterator::precedes(const ConcreteEdgeIterator& other) const
{
    if (!curve_ || curve_ != other.curve_) return false;
    if (other.position_ == position_ + 1) return true;
    // The closing edge sits at position size - 1, so on a closed curve it precedes position 0.
    return curve_->isClosed() && position_ == curve_->size() - 1 && other.position_ == 0;
}

template <class T>
bool Curve<T>::ConcreteEdgeIterator::follows(const ConcreteEdgeIterator& other) const
{
    return other.precedes(*this);
}

template <class T>
bool Curve<T>::ConcreteEdgeIterator::isAdjacent(const ConcreteEdgeIterator& other) const
{
    return precedes(other) || follows(other);
}

// --- Construction and the shape interface ---

template <class T>
Curve<T>::Curve(int dimension, int size, int capacity, int growth, bool open)
    : Vertices<T>(dimension, size, capacity, growth), open_(open)
{
}

template <class T>
Curve<T>::Curve(const Vertices<T>& vertices, bool open) : Vertices<T>(vertices), open_(open)
{
}

template <class T> Curve<T>::Curve(const std::string& fileName) : Curve()
{
    // Delegating to Curve() completes construction before load, so the destructor runs if load
    // throws.
    this->load(fileName);
}

template <class T> Curve<T>::Curve(const Curve& other) : Vertices<T>(other), open_(other.open_) {}

template <class T> Curve<T>::~Curve() = default;

template <class T> Curve<T>& Curve<T>::operator=(const Curve& other)
{
    this->copy(other);
    return *this;
}

template <class T> void Curve<T>::copy(const VertexClient<T>& other)
{
    if (&other == this) return;
    // The reference cast throws before the base copy, so a failing call changes nothing.
    const Curve& curve = dynamic_cast<const Curve&>(other);
    Vertices<T>::copy(curve);
    open_ = curve.open_;
}

template <class T> Curve<T>* Curve<T>::clone() const
{
    return new Curve(*this);
}

template <class T> int Curve<T>::read(std::istream& is)
{
    const int code = Vertices<T>::read(is);
    // Any code other than 1 makes the curve closed.
    open_ = code == 1;
    return code;
}

template <class T> voxira::ConcreteEdgeIterator<T>* Curve<T>::edgeIterator()
{
    // A new heap cursor that nothing else holds; the caller deletes it.
    return new ConcreteEdgeIterator(*this);
}

template <class T> voxira::ConcreteEdgeIterator<T>* Curve<T>::edgeIterator() const
{
    return new ConcreteEdgeIterator(*this);
}

template <class T> void Curve<T>::closestPoint(const Vector<T>& point, Vector<T>& result) const
{
    // Distances are never negative, so -1 marks that no edge has been seen yet.
    T best = -1;
    Vector<T> foot;
    for (ConcreteEdgeIterator e(*this); *e; e++) {
        (*e)->closestPoint(point, foot);
        const T d = point.distance(foot);
        // Strict: of equally near edges the first keeps the result.
        if (best < 0 || best > d) {
            result = foot;
            best = d;
        }
    }
}

// Explicit instantiations for each geometry type, matching the extern declarations in the header.
#define VOXIRA_INSTANTIATE_CURVE(T) template class Curve<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_CURVE)
#undef VOXIRA_INSTANTIATE_CURVE

} // namespace voxira
