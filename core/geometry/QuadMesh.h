#pragma once

#include <iosfwd>
#include <memory>
#include <vector>

#include "core/geometry/Curve.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/GeometryTypes.h"
#include "core/linalg/Matrix.h"

namespace voxira {

class Colormap;
template <class T> class TriMesh;

// A curve stack whose curves all hold the same number of vertices, the curve size: vertex k of
// curve j and vertex k of curve j + 1 correspond, so consecutive curves bound a band of quads.
// The mesh owns three optional objects: a begin cap and an end cap (closed meshes of ten curves
// that close the surface at the first and the last curve, also listed in the child set) and
// vertex colours (one RGB vertex per mesh vertex). Copies carry copies of the caps, never the
// colours; neither is stored in shape files.
//
// The constructor from a curve stack and the curve editing below keep the curve size constant;
// reading a file and the inherited layer operations do not check it. Members that compare or
// triangulate meshes refuse a mesh whose curves differ in size.
template <class T> class QuadMesh : public CurveStack<T> {
public:
    using VertexStack<T>::append;
    using VertexStack<T>::prepend;

    // No curve, closed, no caps, no colours.
    QuadMesh();
    // height curves of curveSize vertices on a new server, as the curve stack builds them.
    QuadMesh(int dimension, int height, int curveSize, int capacity, int growth, bool open);
    // Shares the stack's server and copies its curves; SizeError when the curves differ in
    // vertex count.
    explicit QuadMesh(const CurveStack<T>& stack);
    // The curve stack part, and copies of the caps; no colours.
    QuadMesh(const QuadMesh& other);
    // An empty shape of this class that then reads the file (Shape::load).
    explicit QuadMesh(const std::string& fileName);
    ~QuadMesh() override;

    // The curve stack part and copies of other's caps, which replace this mesh's; this mesh's
    // colours stay.
    QuadMesh& operator=(const QuadMesh& other);
    // The curve stack's detach, then each cap's.
    void detach() override;
    QuadMesh* clone() const override;
    // 5 when open, 4 when closed.
    int type() const override { return this->isOpen() ? 5 : 4; }
    // Curvewise sum or difference with another quad mesh (std::bad_cast for any other shape) of
    // the same height (SizeError), caps included: a cap that other lacks is removed, one that
    // only other has is ignored. Curves already processed keep their new values on failure.
    void operator+=(const Shape<T>& other) override;
    void operator-=(const Shape<T>& other) override;
    // The stack section; type code 5 makes the mesh and its curves open, any other closed.
    int read(std::istream& is) override;

    // 0 without curves, else the vertex count of curve 0.
    int getCurveSize() const;
    // SizeError with this where text unless every curve holds the curve size's vertices.
    void requireRegular(const char* where) const;

    // --- Caps ---
    // A cap of ten curves at the first or last curve, replacing the one there; nothing on an
    // open mesh. SizeError for a mesh without curves; when the cap cannot be filled (int, a
    // curve without vertices) the mesh is left without that cap.
    void buildBeginCap();
    void buildEndCap();
    void buildCaps();
    // Fills cap from contour: curve 0 is the contour, the last curve the contour shrunk to 1 %
    // about its centre of gravity, the curves between at steps that narrow towards the tip;
    // then the cap gets a server of its own and joins the child set. TypeError for int.
    void buildCap(const Curve<T>& contour, QuadMesh& cap);
    void removeBeginCap();
    void removeEndCap();
    void removeCaps();
    // Makes the cap curves ordinary curves, from the begin cap's tip to the end cap's tip, and
    // drops the caps.
    void mergeCaps();
    QuadMesh* getBeginCap() const { return beginCap_.get(); }
    QuadMesh* getEndCap() const { return endCap_.get(); }
    bool hasBeginCap() const { return beginCap_ != nullptr; }
    bool hasEndCap() const { return endCap_ != nullptr; }

    // --- Curve editing ---
    // A copy of the curve after the last, before the one at index (0 to height), or before the
    // first; the cap it displaces is removed. SizeError when the vertex count differs from the
    // curve size (nothing changes); the curve stack's closure and index errors come after the
    // cap removal.
    void append(const Curve<T>& curve);
    void insert(const unsigned int index, const Curve<T>& curve);
    void prepend(const Curve<T>& curve);

    // --- Statistics ---
    // The vertexwise mean of the meshes (an empty mesh for none) with their caps' means when
    // every mesh has that cap; no colours. Integer division for int.
    static QuadMesh mean(const std::vector<QuadMesh*>& meshes);
    // Per vertex (curve j, vertex k) the mean squared distance to vertex k of curve j of the
    // listed meshes, in a height x curve size matrix. SizeError for an empty list or a mesh
    // smaller than this one.
    Matrix<T> variance(const std::vector<QuadMesh*>& meshes) const;

    // --- Vertex colours ---
    // Replaces the colours by the given mesh, which this mesh then owns; null removes them.
    // SizeError for colours of another height or curve size: the mesh is left without
    // colours and the caller keeps the object. Passing the held object changes nothing.
    void setVertexColors(QuadMesh<int>* colors);
    QuadMesh<int>* getVertexColors() const { return vertexColors_.get(); }
    bool hasVertexColors() const { return vertexColors_ != nullptr; }
    // One colormap entry per value, the smallest value giving entry 0 and the largest entry
    // 255 (clamped into the colormap), as a closed 3-D mesh of one curve per row. All values
    // equal, or not a number, give entry 0. ColormapError for an empty colormap.
    static QuadMesh<int> makeVertexColors(const Matrix<T>& values, const Colormap& colormap);

    // --- Matching and triangulation ---
    // The cyclic shift s that maximises the summed scalar products of vertex (k + s) mod n of
    // each curve of this mesh with vertex k of the same curve of other; the smallest s on equal
    // sums, 0 without curves or below two vertices. SizeError for another height or curve
    // size, TypeError when either mesh is open.
    unsigned int findMatch(const QuadMesh& other) const;
    // Rotates every curve, and every cap curve, by findMatch(other); returns the shift.
    unsigned int match(const QuadMesh& other);
    // Vertex j of curve i becomes vertex i n + j of a 3-D triangle mesh, and each band gives
    // two triangles per quad (the closing quad too when the mesh is closed). The triangles of a
    // closed mesh face away from the region its curves enclose, whichever way the curves turn;
    // open meshes keep the order of their vertices. Caps are left out; normals and incidence
    // lists are not computed. The flag changes nothing. TypeError for int.
    TriMesh<T> toTriMesh(const bool flag) const;
    // The curve stack's nearest positions as a quad mesh.
    QuadMesh<int> nearestVertexPositions(const VertexStack<T>& other) const;

private:
    // Lists the cap in the child set and stores it in the field.
    void attachCap(std::unique_ptr<QuadMesh>& field, std::unique_ptr<QuadMesh> cap);
    void removeCap(std::unique_ptr<QuadMesh>& field);
    void buildCapAt(std::unique_ptr<QuadMesh>& field, bool atBegin, const char* where);
    template <class Op> void combine(const Shape<T>& other, const char* where, Op op);

    std::unique_ptr<QuadMesh<int>> vertexColors_;
    std::unique_ptr<QuadMesh> beginCap_;
    std::unique_ptr<QuadMesh> endCap_;
};

#define VOXIRA_EXTERN_QUAD_MESH(T) extern template class QuadMesh<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_QUAD_MESH)
#undef VOXIRA_EXTERN_QUAD_MESH

} // namespace voxira
