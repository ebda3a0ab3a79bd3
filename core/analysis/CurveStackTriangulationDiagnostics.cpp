/*
 * Inspection side of CurveStackTriangulation: convexity flags for a contour, the layer test the
 * constructor uses, and print, which builds on its first call a cache of triangle views, summed
 * unit normals and facet counts. The cache maps each mesh vertex back to its layer and place
 * through offsets_.
 */
#include <algorithm>
#include <iostream>

#include "core/analysis/CurveStackTriangulation.h"

namespace voxira {

template <class T>
Vector<bool> CurveStackTriangulation<T>::convexVertices(const Curve<T>& contour) const
{
    const int n = contour.size();
    Vector<bool> flags(n);
    if (n < 2) {
        flags.fill(true);
        return flags;
    }
    // The turn at B, measured on a triangle of its own.
    Triangle<T> turn(contour.dimension());
    // a, b, c slide by one vertex per step with b the vertex judged: the last vertex first, with
    // neighbours n - 2 and 0, then each i from 0 with i - 1 and i + 1. With n = 2, a equals c, the
    // area is 0 and both flags are true.
    Vector<T> a = contour.vertex(n - 2);
    Vector<T> b = contour.vertex(n - 1);
    Vector<T> c = contour.vertex(0);
    const auto turnsLeft = [&] {
        turn.vertex(0) = a;
        turn.vertex(1) = b;
        turn.vertex(2) = c;
        return turn.signedArea(0, 1) >= 0;
    };
    flags[n - 1] = turnsLeft();
    for (int i = 0; i < n - 1; ++i) {
        a = b;
        b = c;
        c = contour.vertex(i + 1);
        flags[i] = turnsLeft();
    }
    return flags;
}

template <class T>
bool CurveStackTriangulation<T>::hasEnoughLayers(const CurveStack<T>& contours) const
{
    return contours.height() > 1;
}

template <class T> void CurveStackTriangulation<T>::buildDiagnostics() const
{
    // Built once; later calls reuse the cache.
    if (diagnosed_) return;
    const int layers = static_cast<int>(offsets_.size()) - 1;
    VertexStack<T> normals;
    VertexStack<int> counts;
    for (int l = 0; l < layers; ++l) {
        // Layer sizes come from consecutive offsets, not from the stack.
        const int n = offsets_[l + 1] - offsets_[l];
        Vertices<T> sums(dimension_, n, 0, 0);
        Vertices<int> facets(1, n, 0, 0);
        for (int k = 0; k < n; ++k) {
            sums.vertex(k).setZeros();
            facets.vertex(k).setZeros();
        }
        normals.appendLayer(sums);
        counts.appendLayer(facets);
    }
    normals.detach();
    counts.detach();

    triangles_.clear();
    for (int t = 0; t < mesh_.nTriangles(); ++t) {
        const Vector<unsigned int>& corners = mesh_.triangleIndices(t);
        auto view = std::make_unique<Triangle<T>>(mesh_, corners[0], corners[1], corners[2]);
        const Vector<T> unit = view->normal(true);
        // A triangle counts once for each distinct vertex it uses.
        for (int c = 0; c < 3; ++c) {
            const int m = static_cast<int>(corners[c]);
            // Skips a corner equal to an earlier one: (5, 5, 9) adds to vertices 5 and 9 once
            // each.
            if ((c > 0 && corners[0] == corners[c]) || (c == 2 && corners[1] == corners[2]))
                continue;
            // The last offset not above m names the layer, so empty layers, sharing their offset
            // with the next, are passed over: offsets 0, 3, 3, 7 and m = 3 give layer 2, place 0.
            const int l = static_cast<int>(std::upper_bound(offsets_.begin(), offsets_.end(), m) -
                                           offsets_.begin() - 1);
            const int place = m - offsets_[l];
            normals.layer(l).vertex(place) += unit;
            counts.layer(l).vertex(place)[0] += 1;
        }
        triangles_.push_back(std::move(view));
    }
    normals_ = normals;
    facetCounts_ = counts;
    diagnosed_ = true;
}

template <class T> void CurveStackTriangulation<T>::print(const std::string& title) const
{
    buildDiagnostics();
    if (!title.empty()) std::cerr << title << std::endl;
    for (const auto& view : triangles_)
        view->print("", std::cout);
    std::cerr << "Normals:" << std::endl;
    normals_.print("", std::cout);
    std::cerr << "NFacets:" << std::endl;
    facetCounts_.print("", std::cout);
}

// The class instantiation in the main source covers only the members defined there, so these need
// their own.
#define VOXIRA_INSTANTIATE_TRIANGULATION_DIAGNOSTICS(T)                                            \
    template Vector<bool> CurveStackTriangulation<T>::convexVertices(const Curve<T>&) const;       \
    template bool CurveStackTriangulation<T>::hasEnoughLayers(const CurveStack<T>&) const;         \
    template void CurveStackTriangulation<T>::buildDiagnostics() const;                            \
    template void CurveStackTriangulation<T>::print(const std::string&) const;
VOXIRA_INSTANTIATE_TRIANGULATION_DIAGNOSTICS(double)
VOXIRA_INSTANTIATE_TRIANGULATION_DIAGNOSTICS(long double)
VOXIRA_INSTANTIATE_TRIANGULATION_DIAGNOSTICS(float)
#undef VOXIRA_INSTANTIATE_TRIANGULATION_DIAGNOSTICS

} // namespace voxira
