#pragma once

#include <memory>
#include <vector>

#include "core/geometry/QuadMesh.h"
#include "core/gl/CurveStackPainterGL.h"

namespace voxira {

// Draws a quadrangular mesh: triangle strips between consecutive curves with per-vertex
// normals and the mesh's vertex colours (display mode Surface, the default), a wire frame of
// the curves and of the transverse polylines (Mesh), or a curve stack (any other mode); then
// the begin and end caps whose attribute flags are set, in the same way. The normals are
// computed by setShape from the two triangles of every quad and kept by the painter.
template <class T> class QuadMeshPainterGL : public CurveStackPainterGL<T> {
public:
    QuadMeshPainterGL();
    ~QuadMeshPainterGL() override;

    // Opaque unless the transparency is present and not exactly 255.
    bool isOpaque() const override;
    // TypeError for a null pointer or a shape that is not a QuadMesh<T>; the previous shape
    // and normals stay. Computes the vertex normals; a mesh that is not 3-D and has a quad
    // raises the SizeError of the vector product after the shape is recorded, its normals
    // left zero.
    void setShape(Shape<T>* s) override;
    void setShape(QuadMesh<T>* mesh) { setShape(static_cast<Shape<T>*>(mesh)); }
    void draw() override;

    // The unit normal of vertex j of curve i of the mesh is vertex j of curve i here.
    const QuadMesh<T>& getNormals() const { return normals; }

private:
    // Two triangle normals per cell; rows -1 .. H-1, cells 0 .. n (see computeFaceNormals).
    struct FaceNormalGrid {
        FaceNormalGrid(int height, int curveSize);
        Vector<T>& first(int row, int cell) { return cells[index(row, cell)]; }
        Vector<T>& second(int row, int cell) { return cells[index(row, cell) + 1]; }
        std::size_t index(int row, int cell) const
        {
            return 2 * (static_cast<std::size_t>(row + 1) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(cell));
        }
        int width;
        std::vector<Vector<T>> cells;
    };

    void computeFaceNormals(const QuadMesh<T>& mesh);
    void computeVertexNormals(const QuadMesh<T>& mesh);
    void drawSurface(const QuadMesh<T>& mesh);
    void drawWireFrame(QuadMesh<T>& mesh);
    void drawCap(QuadMesh<T>* cap);

    std::unique_ptr<FaceNormalGrid> faceNormals;
    QuadMesh<T> normals;
};

extern template class QuadMeshPainterGL<float>;
extern template class QuadMeshPainterGL<double>;
extern template class QuadMeshPainterGL<long double>;

} // namespace voxira
