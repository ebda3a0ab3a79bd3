#include <cmath>
#include <string>
#include <vector>

#include "core/foundation/Exception.h"
#include "core/fusion/Fusion.h"
#include "core/geometry/QuadMesh.h"
#include "core/imaging/Colormap.h"
#include "core/linalg/Matrix.h"

namespace voxira {

namespace {
const char* const variabilityWhere =
    "std::vector<Matrix<T> > Fusion<T>::variabilityMatrices() const";

const int colorBins = 256;
const int hottest = colorBins - 1;

// The mean set's shapes are the caller's to delete; this deletes them however the caller ends.
template <class T> struct MeanSet {
    ShapeSet<T> set;
    ~MeanSet() { set.clear(); }
};

// Position i of every set, a missing position (null set, shorter set) as an empty entry.
template <class T> std::vector<QuadMesh<T>*> meshesAt(const std::vector<ShapeSet<T>>& sets, int i)
{
    std::vector<QuadMesh<T>*> meshes;
    for (const ShapeSet<T>& set : sets)
        if (QuadMesh<T>* mesh = dynamic_cast<QuadMesh<T>*>(set.at(i))) meshes.push_back(mesh);
    return meshes;
}

// Whether the mesh has the given number of curves, each of the given size.
template <class T> bool hasLayout(const QuadMesh<T>& mesh, int height, int curveSize)
{
    if (mesh.height() != height) return false;
    for (int k = 0; k < height; ++k)
        if (mesh.getCurve(k).size() != curveSize) return false;
    return true;
}

// x rounded half to even into 0..255; NaN gives 0.
template <class T> int colorIndex(T x)
{
    if (!(x > 0)) return 0;
    if (x >= static_cast<T>(hottest)) return hottest;
    return static_cast<int>(std::nearbyint(x));
}
} // namespace

template <class T> std::vector<Matrix<T>> Fusion<T>::variabilityMatrices() const
{
    std::vector<Matrix<T>> result;
    if (shapeSets_.empty() || !shapeSets_[0]) return result;
    const int n = shapeSets_[0]->size();

    // Copies of the sets cut or padded to the first one's length; they share the shapes.
    std::vector<ShapeSet<T>> sets(shapeSets_.size());
    for (std::size_t s = 0; s < shapeSets_.size(); ++s)
        for (int i = 0; i < n; ++i) {
            const ShapeSet<T>* set = shapeSets_[s];
            const bool present = set && i < set->size();
            sets[s].add(present ? set->at(i) : nullptr, present && set->isReference(i));
        }

    // The mean and the measure need the meshes of one position to match vertex for vertex.
    for (int i = 0; i < n; ++i) {
        const std::vector<QuadMesh<T>*> meshes = meshesAt(sets, i);
        if (meshes.empty()) continue;
        const int height = meshes[0]->height();
        const int curveSize = meshes[0]->getCurveSize();
        for (const QuadMesh<T>* mesh : meshes)
            if (!hasLayout(*mesh, height, curveSize))
                throwError<SizeError>(variabilityWhere, "The meshes at shape position " +
                                                            std::to_string(i) +
                                                            " differ in their curves");
    }

    std::vector<ShapeSet<T>*> pointers;
    for (ShapeSet<T>& set : sets)
        pointers.push_back(&set);
    MeanSet<T> mean;
    mean.set = ShapeSet<T>::mean(pointers);

    for (int i = 0; i < mean.set.size(); ++i) {
        const QuadMesh<T>* average = dynamic_cast<const QuadMesh<T>*>(mean.set.at(i));
        if (!average) {
            result.emplace_back();
            continue;
        }
        // The mean squared distance over the meshes, then its root.
        Matrix<T> spread = average->variance(meshesAt(sets, i));
        for (int k = 0; k < spread.getRows(); ++k)
            for (int l = 0; l < spread.getCols(); ++l)
                spread(k, l) = std::sqrt(spread(k, l));
        result.push_back(std::move(spread));
    }
    return result;
}

template <class T>
std::vector<QuadMesh<int>> Fusion<T>::colorMeshes(const std::vector<Matrix<T>>& matrices) const
{
    std::vector<QuadMesh<int>> result;
    const Colormap colormap = Colormap::cold2Hot(colorBins);
    const unsigned char* red = colormap.getRed();
    const unsigned char* green = colormap.getGreen();
    const unsigned char* blue = colormap.getBlue();

    for (const Matrix<T>& m : matrices) {
        const int rows = m.getRows();
        const int cols = m.getCols();
        if (rows == 0 || cols == 0) {
            result.emplace_back();
            continue;
        }
        T lo = m(0, 0), hi = m(0, 0);
        for (int k = 0; k < rows; ++k)
            for (int l = 0; l < cols; ++l) {
                lo = std::fmin(lo, m(k, l));
                hi = std::fmax(hi, m(k, l));
            }

        // The clip: the upper edge of the first bin at which the running count passes 95 %.
        // The entries above it, at most about 5 %, share the hottest colour.
        T top = hi;
        const T range = hi - lo;
        const bool spread = range > 0 && std::isfinite(range);
        if (spread) {
            std::vector<long long> bins(colorBins, 0);
            for (int k = 0; k < rows; ++k)
                for (int l = 0; l < cols; ++l)
                    ++bins[colorIndex((m(k, l) - lo) / range * static_cast<T>(hottest))];
            const double limit = 0.95 * rows * cols;
            long long total = 0;
            for (int b = 0; b < colorBins; ++b) {
                total += bins[b];
                if (total > limit) {
                    top = lo + (static_cast<T>(b) + static_cast<T>(0.5)) * range /
                                   static_cast<T>(hottest);
                    break;
                }
            }
        }

        QuadMesh<int> colors(3, rows, cols, 0, 0, false);
        for (int k = 0; k < rows; ++k)
            for (int l = 0; l < cols; ++l) {
                const T f = m(k, l);
                int index = 0;
                if (spread)
                    index = f < top ? colorIndex((f - lo) / (top - lo) * static_cast<T>(hottest))
                                    : hottest;
                Vector<int>& c = colors.getCurve(k).vertex(l);
                c[0] = red[index];
                c[1] = green[index];
                c[2] = blue[index];
            }
        result.push_back(std::move(colors));
    }
    return result;
}

#define VOXIRA_INSTANTIATE_FUSION_RESULTS(T)                                                       \
    template std::vector<Matrix<T>> Fusion<T>::variabilityMatrices() const;                        \
    template std::vector<QuadMesh<int>> Fusion<T>::colorMeshes(const std::vector<Matrix<T>>&) const;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_FUSION_RESULTS)
#undef VOXIRA_INSTANTIATE_FUSION_RESULTS

} // namespace voxira
