#pragma once

#include <iosfwd>

#include "core/geometry/Curve.h"
#include "core/geometry/GeometryTypes.h"
#include "core/geometry/VertexStack.h"

namespace voxira {

// A vertex stack whose layers are curves, one contour per section, all open or all closed as
// the stack's flag says. Curves inserted from other shapes keep their servers until detach().
template <class T> class CurveStack : public VertexStack<T> {
public:
    // No server, no curve, closed.
    CurveStack();
    // One new server and height curves of curveSize vertices: vertex j of curve i is server
    // vertex i curveSize + j.
    CurveStack(int dimension, int height, int curveSize, int capacity, int growth, bool open);
    // Shares other's server and holds copies of its curves, flags included.
    CurveStack(const CurveStack& other);
    // Shares the stack's server; each layer becomes a curve on that layer's server, and the
    // stack and every curve take the flag open.
    CurveStack(const VertexStack<T>& stack, bool open);
    ~CurveStack() override;

    CurveStack& operator=(const CurveStack& other);
    // As the vertex stack's copy, for curve stacks only (std::bad_cast otherwise), and takes
    // the other's flag. Nothing changes on failure.
    void copy(const VertexClient<T>& other) override;
    CurveStack* clone() const override;
    // 3 when open, 2 when closed.
    int type() const override { return open_ ? 3 : 2; }
    // The stack section; type code 3 makes the stack and its curves open, any other closed.
    int read(std::istream& is) override;
    void appendLayer(const Vertices<T>& layer) override;
    void prependLayer(const Vertices<T>& layer) override;
    // An empty curve without server, with the stack's flag.
    Curve<T>* newLayer() const override;

    // Inserts before index (0 to height) a copy of a curve whose flag is the stack's:
    // std::bad_cast for a layer that is no curve, TypeError "Closure mismatch" for the other
    // flag, UsageError for an index outside the stack. Nothing changes on failure.
    void insert(unsigned int index, const Vertices<T>& layer);
    // Sets the flag of the stack and of every curve; std::bad_cast, before anything changes,
    // when a layer is no curve.
    void setOpen(bool open);
    bool isOpen() const { return open_; }

    // Layer i as a curve (std::bad_cast when it is not one); i is not checked.
    Curve<T>& getCurve(int i);
    const Curve<T>& getCurve(int i) const;
    // UsageError for an empty stack.
    Curve<T>& getFirstCurve();
    const Curve<T>& getFirstCurve() const;
    Curve<T>& getLastCurve();
    const Curve<T>& getLastCurve() const;

    // The vertex stack's positions of the nearest vertices of other, as a closed curve stack.
    CurveStack<int> nearestVertexPositions(const VertexStack<T>& other) const;

private:
    bool open_ = false;
};

#define VOXIRA_EXTERN_CURVE_STACK(T) extern template class CurveStack<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_CURVE_STACK)
#undef VOXIRA_EXTERN_CURVE_STACK

} // namespace voxira
