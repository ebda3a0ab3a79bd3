/*
 * Implements the curve stack, a vertex stack whose layers are curves that share the stack's open
 * flag. Every insertion path checks a layer's flag and stores a copy as an owned layer. setOpen
 * pushes the flag down to every curve. getCurve casts a layer back to a curve and throws
 * std::bad_cast for any other layer.
 */
#include "core/geometry/CurveStack.h"

#include <istream>
#include <memory>
#include <typeinfo>

namespace voxira {

namespace {
const char* const emptyStack = "The curve stack is empty";
} // namespace

template <class T> CurveStack<T>::CurveStack() = default;

// The base is built without layers because a virtual newLayer called during the base constructor
// would not reach this class's override.
template <class T>
CurveStack<T>::CurveStack(int dimension, int height, int curveSize, int capacity, int growth,
                          bool open)
    : VertexStack<T>(typename VertexStack<T>::ServerOnly{}, dimension, height, curveSize, capacity,
                     growth),
      open_(open)
{
    // Made here, where newLayer makes curves.
    this->addLayers(height, curveSize);
}

template <class T> CurveStack<T>::CurveStack(const std::string& fileName) : CurveStack()
{
    this->load(fileName);
}

// The base starts empty. copy, reached when the object is already a CurveStack, shares other's
// server and takes its flag.
template <class T> CurveStack<T>::CurveStack(const CurveStack& other) : VertexStack<T>()
{
    copy(other);
}

template <class T> CurveStack<T>::CurveStack(const VertexStack<T>& stack, bool open) : open_(open)
{
    // The qualified call copies only the client part and skips this class's copy, which would
    // reject a stack that is not a curve stack.
    VertexClient<T>::copy(stack);
    for (int i = 0; i < stack.height(); ++i)
        this->insertOwnedLayer(i, std::make_unique<Curve<T>>(stack.layer(i), open),
                               "CurveStack<T>::CurveStack(const VertexStack<T>&,bool)");
}

template <class T> CurveStack<T>::~CurveStack() = default;

template <class T> CurveStack<T>& CurveStack<T>::operator=(const CurveStack& other)
{
    this->copy(other);
    return *this;
}

template <class T> void CurveStack<T>::copy(const VertexClient<T>& other)
{
    if (&other == this) return;
    // Throws std::bad_cast here, before anything changes, when the source is not a curve stack.
    const CurveStack& stack = dynamic_cast<const CurveStack&>(other);
    // The curves copy their own flags.
    VertexStack<T>::copy(stack);
    open_ = stack.open_;
}

template <class T> CurveStack<T>* CurveStack<T>::clone() const
{
    return new CurveStack(*this);
}

template <class T> int CurveStack<T>::read(std::istream& is)
{
    const int code = VertexStack<T>::read(is);
    // Matches type(): code 3 means open, and any other code means closed.
    setOpen(code == 3);
    return code;
}

template <class T> void CurveStack<T>::appendLayer(const Vertices<T>& layer)
{
    // Goes through insert, so appended and prepended layers meet the same flag and index checks.
    insert(static_cast<unsigned int>(this->height()), layer);
}

template <class T> void CurveStack<T>::prependLayer(const Vertices<T>& layer)
{
    insert(0, layer);
}

template <class T> Curve<T>* CurveStack<T>::newLayer() const
{
    // The caller owns the returned curve.
    auto* curve = new Curve<T>();
    curve->setOpen(open_);
    return curve;
}

template <class T> void CurveStack<T>::insert(unsigned int index, const Vertices<T>& layer)
{
    const char* const where = "void CurveStack<T>::insert(...)";
    const Curve<T>& curve = dynamic_cast<const Curve<T>&>(layer);
    // The checks run in order: the cast throws std::bad_cast for a non-curve, then the flag is
    // checked, then the index. A negative int passed as the index wraps to a large unsigned value
    // and fails the range check.
    if (curve.isOpen() != open_) throwError<TypeError>(where, "Closure mismatch");
    if (index > static_cast<unsigned int>(this->height()))
        throwError<UsageError>(where, "Layer index out of range");
    this->insertOwnedLayer(static_cast<int>(index), std::make_unique<Curve<T>>(curve), where);
}

template <class T> void CurveStack<T>::setOpen(bool open)
{
    // All layers are checked before the flag changes, so a failure leaves the stack and its curves
    // untouched.
    for (int i = 0; i < this->height(); ++i)
        if (!dynamic_cast<const Curve<T>*>(&this->layer(i))) throw std::bad_cast();
    open_ = open;
    for (int i = 0; i < this->height(); ++i)
        getCurve(i).setOpen(open);
}

template <class T> Curve<T>& CurveStack<T>::getCurve(int i)
{
    return dynamic_cast<Curve<T>&>(this->layer(i));
}

template <class T> const Curve<T>& CurveStack<T>::getCurve(int i) const
{
    return dynamic_cast<const Curve<T>&>(this->layer(i));
}

template <class T> Curve<T>& CurveStack<T>::getFirstCurve()
{
    if (this->height() == 0)
        throwError<UsageError>("Curve<T>& CurveStack<T>::getFirstCurve()", emptyStack);
    return getCurve(0);
}

template <class T> const Curve<T>& CurveStack<T>::getFirstCurve() const
{
    if (this->height() == 0)
        throwError<UsageError>("const Curve<T>& CurveStack<T>::getFirstCurve() const", emptyStack);
    return getCurve(0);
}

template <class T> Curve<T>& CurveStack<T>::getLastCurve()
{
    if (this->height() == 0)
        throwError<UsageError>("Curve<T>& CurveStack<T>::getLastCurve()", emptyStack);
    return getCurve(this->height() - 1);
}

template <class T> const Curve<T>& CurveStack<T>::getLastCurve() const
{
    if (this->height() == 0)
        throwError<UsageError>("const Curve<T>& CurveStack<T>::getLastCurve() const", emptyStack);
    return getCurve(this->height() - 1);
}

template <class T>
CurveStack<int> CurveStack<T>::nearestVertexPositions(const VertexStack<T>& other) const
{
    // The positions come back as a plain vertex stack and are wrapped as a closed curve stack.
    return CurveStack<int>(VertexStack<T>::nearestVertexPositions(other), false);
}

// Explicit instantiation for every geometry type, matching the extern declarations in the header.
#define VOXIRA_INSTANTIATE_CURVE_STACK(T) template class CurveStack<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_CURVE_STACK)
#undef VOXIRA_INSTANTIATE_CURVE_STACK

} // namespace voxira
