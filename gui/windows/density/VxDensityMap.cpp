/*
 * Builds density maps: compute runs the histogram or Poisson estimator over the configured grid.
 * Only after the estimator succeeds does compute make a map holding the volume and a copy of the
 * configuration. setConfig replaces the configuration's shape and mask pointers with clones that
 * the map owns. Views are plain pointers that the map lists but does not own.
 */
#include "gui/windows/density/VxDensityMap.h"

#include <algorithm>

#include "core/foundation/Exception.h"
#include "core/fusion/HistogramDensityEstimator.h"
#include "core/fusion/PoissonDensityEstimator.h"

namespace voxira {

namespace {

// Location text passed with the error thrown for an unusable grid.
constexpr const char* computeWhere =
    "static std::unique_ptr<VxDensityMap> VxDensityMap::compute(const VxDensityMappingConfig&, "
    "ProgressMonitor*)";

std::unique_ptr<Shape<float>> namedClone(const Shape<float>& shape)
{
    // The name is set on the copy from the original explicitly.
    std::unique_ptr<Shape<float>> copy(shape.clone());
    copy->setName(shape.name());
    return copy;
}

} // namespace

VxDensityMap::VxDensityMap()
{
    registerDensityMapPointer();
}

VxDensityMap::~VxDensityMap() = default;

std::unique_ptr<VxDensityMap> VxDensityMap::compute(const VxDensityMappingConfig& config,
                                                    ProgressMonitor* progress)
{
    const int method = config.getMethod();
    if (method != VxDensityMappingConfig::Histogram && method != VxDensityMappingConfig::Poisson)
        return nullptr;
    // The grid is checked before its counts are used to size the volume.
    if (!config.hasUsableGrid()) throwError<UsageError>(computeWhere, "Invalid grid");

    const Grid<float>& grid = config.getGrid();
    VoxelMatrix<float> volume;
    volume.setSize(grid.counts()[0], grid.counts()[1], grid.counts()[2]);
    // The histogram path uses only the shapes; masks, K and progress feed only the Poisson
    // estimator.
    if (method == VxDensityMappingConfig::Histogram) {
        HistogramDensityEstimator<float> estimator;
        estimator.addShapes(config.getShapes());
        estimator.estimate(volume, grid.boundingBox());
    } else {
        PoissonDensityEstimator<float> estimator;
        if (progress) estimator.attach(progress);
        estimator.addShapes(config.getShapes());
        // Mask pointers are copied into a vector of base shape pointers, the type that addMasks
        // takes.
        estimator.addMasks(
            std::vector<Shape<float>*>(config.getMasks().begin(), config.getMasks().end()));
        estimator.setK(config.getK());
        estimator.estimate(volume, grid.boundingBox());
    }

    // The map is made only after estimation, so an exception from an estimator leaves no map
    // behind.
    auto map = std::make_unique<VxDensityMap>();
    map->setDensity(volume);
    map->setConfig(config);
    return map;
}

void VxDensityMap::setConfig(const VxDensityMappingConfig& c)
{
    std::vector<std::unique_ptr<Shape<float>>> clones;
    std::vector<Shape<float>*> shapes;
    std::vector<QuadMesh<float>*> masks;
    // All clones are made before config and ownedShapes are replaced, so setConfig(getConfig())
    // clones the current clones before they are released.
    for (const Shape<float>* s : c.getShapes()) {
        clones.push_back(namedClone(*s));
        shapes.push_back(clones.back().get());
    }
    for (const QuadMesh<float>* m : c.getMasks()) {
        clones.push_back(namedClone(*m));
        // The cast relies on the clone of a mesh still being a mesh.
        masks.push_back(static_cast<QuadMesh<float>*>(clones.back().get()));
    }
    config = c;
    config.setShapes(shapes);
    config.setMasks(masks);
    ownedShapes = std::move(clones);
}

void VxDensityMap::removeView(PainterGL<float>* view)
{
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

int registerDensityMapPointer()
{
    // A function-local static runs the registration on the first call only, even though the
    // constructor calls this for every map.
    static const int id = qRegisterMetaType<VxDensityMap*>("VxDensityMap*");
    return id;
}

} // namespace voxira
