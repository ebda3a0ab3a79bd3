#pragma once

#include <iosfwd>

#include "core/geometry/Curve.h"
#include "core/geometry/GeometryTypes.h"
#include "core/geometry/VertexStack.h"

namespace voxira {

template <class T> class QuadMesh;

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
    // An empty shape of this class that then reads the file (Shape::load).
    explicit CurveStack(const std::string& fileName);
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

    // --- Resampling into quad meshes ---
    // A section's level is coordinate 2 of its curve's first vertex; the stack is meant to hold
    // 3-D curves in increasing order of level. The members that read levels refuse a curve
    // without one with SizeError. Nothing here changes the stack. For int no resampling works
    // (TypeError).

    // A new mesh of the stack's dimension and flag, filled as by the next form.
    QuadMesh<T> resampleToQuadMesh(int height, int curveSize) const;
    // Resamples every curve to the mesh's curve size, rotates each one to match the one before
    // it, then resamples every column of corresponding vertices to the mesh's height (its ends
    // staying the first and last curves' vertices), writing the mesh's coordinates. The mesh
    // takes the stack's flag; a mesh sharing the stack's server is detached first. SizeError
    // for a stack without curves, a mesh without curves or vertices, or a mesh whose curves
    // differ in size.
    void resampleToQuadMesh(QuadMesh<T>& mesh) const;
    // One curve per curve of this stack: the 3-D mesh cut at its level, column by column
    // between the two consecutive mesh curves that bracket the level. A vertex whose column
    // does not reach the level takes the nearer bracket curve's vertex. The result has the
    // mesh's curve size and flag. SizeError for a mesh whose curves differ in size.
    QuadMesh<T> cutQuadMesh(const QuadMesh<T>& mesh) const;
    // Per curve, the largest distance from its vertices to the nearest vertex of the mesh's
    // cut. UsageError when the cut has no vertex; SizeError for a curve without vertices.
    Vector<T> resamplingErrors(const QuadMesh<T>& mesh) const;
    // Searches a curve size, doubling from the largest curve's vertex count (at least 3) and
    // then bisecting, whose mesh (its height following the curve spacing along the levels, at
    // least 2) keeps the largest resampling error within maxError; writes height and curve
    // size and returns their error, which exceeds maxError only when the size limit of the
    // search stopped the doubling. ValueError for a negative maxError or one that is not a
    // number.
    T resamplingValues(T maxError, int& height, int& curveSize) const;
    // Whether two consecutive curves share a level (exactly).
    bool hasEqualLevels() const;

private:
    bool open_ = false;
};

#define VOXIRA_EXTERN_CURVE_STACK(T) extern template class CurveStack<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_CURVE_STACK)
#undef VOXIRA_EXTERN_CURVE_STACK

} // namespace voxira
