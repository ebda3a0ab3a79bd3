#include "core/gl/VoxelMatrixPainterGL.h"

#include <vector>

#include "core/geometry/Grid.h"
#include "core/geometry/Vertices.h"
#include "core/gl/VerticesPainterGL.h"
#include "core/imaging/PixelMatrix.h"

namespace voxira {

template <class T> void VoxelMatrixPainterGL<T>::paint()
{
    if (!matrix) return;
    const Vector<int> size = matrix->getSize();
    const int rows = size[0], columns = size[1], planes = size[2];

    // Everything that can fail comes before the first GL command.
    const T largest = matrix->max().max().max();
    Grid<T> grid;
    grid.setBoundingBox(box);
    grid.setCounts(size);
    // An unset box has no steps; Grid refuses a box of another dimension.
    const T smallestStep = box.dimension() == 0 ? Vector<T>().min() : grid.step().min();
    std::vector<Vector<T>> centres;
    grid.nodes(centres);
    const T scale = static_cast<T>(0.45) * smallestStep;
    // Sizes are not above 0 for every voxel then (NaN included).
    if (!(largest > T(0))) return;

    Vertices<T> point(3, 1, 0, 0);
    Vector<T>& p = point.vertex(0);
    VerticesPainterGL<T> glyphPainter;
    glyphPainter.setShape(&point);
    // Only the symbol size changes from voxel to voxel.
    glyphPainter.ShapePainterGL<T>::setAttributes(attributes);
    ShapePainterAttributesGL& glyph = glyphPainter.getAttributes();
    for (int i = 0; i < rows; ++i) {
        p[0] = centres[0][i];
        for (int j = 0; j < columns; ++j) {
            p[1] = centres[1][j];
            for (int k = 0; k < planes; ++k) {
                const T value = (*matrix)(i, j, k);
                const float s = static_cast<float>(scale * value / largest);
                // GL keeps the previous point size for 0, and a negative glyph means nothing.
                if (!(s > 0.0f)) continue;
                glyph.setSymbolSize(s);
                p[2] = centres[2][k];
                glyphPainter.ShapePainterGL<T>::paint();
            }
        }
    }
}

template class VoxelMatrixPainterGL<float>;
template class VoxelMatrixPainterGL<double>;
template class VoxelMatrixPainterGL<long double>;

} // namespace voxira
