#pragma once

#include <QMetaType>
#include <QString>

#include <vector>

#include "core/geometry/Grid.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/Shape.h"

namespace voxira {

// What a density map is computed from: a name, the method (0 histogram, 1 kernel, 2 Poisson),
// the grid, the point sets and the closed surfaces that restrict a Poisson map (both only
// referred to), and the Poisson neighbour rank.
class VxDensityMappingConfig {
public:
    enum Method { Histogram = 0, Kernel = 1, Poisson = 2 };

    VxDensityMappingConfig();

    QString& getName() { return name; }
    const QString& getName() const { return name; }
    void setName(const QString& n) { name = n; }
    int getMethod() const { return method; }
    void setMethod(int m) { method = m; }
    Grid<float>& getGrid() { return grid; }
    const Grid<float>& getGrid() const { return grid; }
    void setGrid(const Grid<float>& g) { grid = g; }
    std::vector<Shape<float>*>& getShapes() { return shapes; }
    const std::vector<Shape<float>*>& getShapes() const { return shapes; }
    void setShapes(const std::vector<Shape<float>*>& s) { shapes = s; }
    std::vector<QuadMesh<float>*>& getMasks() { return masks; }
    const std::vector<QuadMesh<float>*>& getMasks() const { return masks; }
    void setMasks(const std::vector<QuadMesh<float>*>& m) { masks = m; }
    int getK() const { return k; }
    void setK(int value) { k = value; }

    // The smallest node count per axis that the method can fill: 2 for Poisson (a node on
    // each face), 1 otherwise.
    static int minimumCount(int method) { return method == Poisson ? 2 : 1; }
    // A valid three-dimensional grid with at least minimumCount nodes along every axis.
    bool hasUsableGrid() const;

private:
    QString name;
    int method = Histogram;
    Grid<float> grid;
    std::vector<Shape<float>*> shapes;
    std::vector<QuadMesh<float>*> masks;
    int k = 10;
};

// Registers the record as a metatype under its own name. Safe to call often.
int registerDensityMappingConfigType();

} // namespace voxira

Q_DECLARE_METATYPE(voxira::VxDensityMappingConfig)
