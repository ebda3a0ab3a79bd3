#pragma once

#include <QMetaType>

#include <memory>
#include <vector>

#include "core/gl/PainterGL.h"
#include "core/imaging/VoxelMatrix.h"
#include "gui/windows/density/VxDensityMappingConfig.h"

namespace voxira {

class ProgressMonitor;

// One computed density map: the volume, the configuration it came from and the painters of
// its views (not owned). The map keeps its own clones of the configuration's shapes and
// masks, which share the vertex stores of the originals, and its configuration refers to
// them, so the map outlives the shapes it was computed from.
class VxDensityMap {
public:
    VxDensityMap();
    ~VxDensityMap();
    VxDensityMap(const VxDensityMap&) = delete;
    VxDensityMap& operator=(const VxDensityMap&) = delete;

    // Runs the configuration's estimator: null for the kernel method, which has no estimator.
    // Poisson progress goes to the monitor when one is given. UsageError "Invalid grid" for a
    // grid that is not usable by the method; the estimators' refusals pass through. Nothing
    // is made when an exception leaves.
    static std::unique_ptr<VxDensityMap> compute(const VxDensityMappingConfig& config,
                                                 ProgressMonitor* progress = nullptr);

    VoxelMatrix<float>& getDensity() { return density; }
    const VoxelMatrix<float>& getDensity() const { return density; }
    void setDensity(const VoxelMatrix<float>& d) { density = d; }
    const VxDensityMappingConfig& getConfig() const { return config; }
    // Copies the configuration with clones of its shapes and masks in place of them.
    void setConfig(const VxDensityMappingConfig& c);

    const std::vector<PainterGL<float>*>& getViews() const { return views; }
    void addView(PainterGL<float>* view) { views.push_back(view); }
    // Removes every occurrence.
    void removeView(PainterGL<float>* view);

private:
    VoxelMatrix<float> density;
    VxDensityMappingConfig config;
    std::vector<PainterGL<float>*> views;
    std::vector<std::unique_ptr<Shape<float>>> ownedShapes;
};

// Registers the map pointer as a metatype under its own name. Safe to call often.
int registerDensityMapPointer();

} // namespace voxira

Q_DECLARE_METATYPE(voxira::VxDensityMap*)
