#pragma once

// Point sets, grids and shape painters built in code for the density-map tests.

#include <memory>
#include <utility>
#include <vector>

#include "core/geometry/Grid.h"
#include "core/geometry/Vertices.h"
#include "core/gl/ShapePainterGL.h"
#include "gui/windows/viewer/VxFusionShapeViewerPainterGL.h"
#include "tests/core/geometry/GeometryTestSupport.h"

namespace voxira::testing {

// A grid over the box lo..hi with the given counts per axis.
inline Grid<float> densityGrid(const std::vector<double>& lo, const std::vector<double>& hi,
                               const std::vector<int>& counts)
{
    Grid<float> grid;
    grid.setBoundingBox(BoundingBox<float>(test::vectorOf<float>(lo), test::vectorOf<float>(hi)));
    Vector<int> c(static_cast<int>(counts.size()));
    for (int i = 0; i < c.getSize(); ++i)
        c[i] = counts[static_cast<std::size_t>(i)];
    grid.setCounts(c);
    return grid;
}

// Named point sets owned by the test.
struct DensityPointSets {
    std::vector<std::unique_ptr<Vertices<float>>> sets;

    Vertices<float>* add(const char* name, const test::Points& points)
    {
        sets.push_back(std::make_unique<Vertices<float>>(test::makeVertices<float>(points)));
        sets.back()->setName(name);
        return sets.back().get();
    }
    std::vector<Shape<float>*> shapes() const
    {
        std::vector<Shape<float>*> all;
        for (const auto& s : sets)
            all.push_back(s.get());
        return all;
    }
};

// Shape painters owned by the test, each wrapped in a fusion viewer painter of stack "s".
struct DensityViewerPainters {
    void add(std::unique_ptr<ShapePainterGL<float>> shapePainter)
    {
        shapePainters.push_back(std::move(shapePainter));
        painters.push_back(std::make_unique<VxFusionShapeViewerPainterGL>());
        painters.back()->setPainter(shapePainters.back().get());
        painters.back()->setStackName("s");
    }
    std::vector<VxFusionShapeViewerPainterGL*> viewerPainters() const
    {
        std::vector<VxFusionShapeViewerPainterGL*> all;
        for (const auto& p : painters)
            all.push_back(p.get());
        return all;
    }

    std::vector<std::unique_ptr<ShapePainterGL<float>>> shapePainters;
    std::vector<std::unique_ptr<VxFusionShapeViewerPainterGL>> painters;
};

} // namespace voxira::testing
