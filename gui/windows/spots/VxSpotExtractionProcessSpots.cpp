#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry/Vertices.h"
#include "core/imaging/Colormap.h"
#include "core/linalg/ScalarFunctions.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxModelCreateEvent.h"
#include "gui/shell/VxModelItemCreateEvent.h"
#include "gui/windows/spots/VxSpotExtractionConfig.h"
#include "gui/windows/spots/VxSpotExtractionProcess.h"

namespace voxira {

namespace {

// The distinct colours after black and white.
constexpr int spotColorCount = 14;
constexpr int spotColorOffset = 2;
constexpr float spotFourPi = 12.566370614359172f;
constexpr float spotOneThird = 0.33333334f;

std::string spotModelName(const std::string& basename, int index)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", index);
    return basename + digits;
}

// The label index (0..n-1) of a voxel, -1 for the background and for any value that is not a
// label of this run.
inline int spotLabelIndex(double value, int n)
{
    if (!(value >= 1.0) || value > n) return -1;
    const int label = static_cast<int>(value);
    return label == value ? label - 1 : -1;
}

// One item to be: the model index, the slice and the vertices.
struct SpotItemPlan {
    int model = 0;
    int plane = 0;
    Vertices<int> vertices;
    float pointSize = 0.0f; // sphere mode
};

} // namespace

void VxSpotExtractionProcess::addSpots(int n, Stack& stack)
{
    const VxSpotExtractionConfig& config = VxSpotExtractionConfig::defaultConfig();
    char started[48];
    std::snprintf(started, sizeof started, "Adding %d spots", n);
    notifyStarted(started);

    ModelProperties modelProperties;
    modelProperties.defineAll();
    modelProperties.setPrimitive(2);
    ModelItemProperties itemProperties;
    itemProperties.defineAll();
    itemProperties.setVertexSymbol(config.getEquivalentSpheres() ? 3 : 0);
    itemProperties.setPointSize(1.0f);
    const Colormap colors = Colormap::distinctColors();
    Vector<float> calibration(3);
    calibration[0] = stack.getPixelCalibration().getPixelWidth();
    calibration[1] = stack.getPixelCalibration().getPixelHeight();
    calibration[2] = stack.getSliceSpacing();
    const bool perSpot = config.getOneModelPerSpot();
    const int modelCount = perSpot ? (n > 0 ? n : 0) : 1;
    const int rows = volume.getRows();
    const int cols = volume.getCols();
    // Plane k belongs to slice k.
    const int planes = std::min(volume.getPlanes(), stack.getNumSlices());

    // Everything that can fail is computed before the stack changes.
    std::vector<std::unique_ptr<Model>> models;
    models.reserve(static_cast<std::size_t>(modelCount));
    for (int i = 0; i < modelCount; ++i) {
        auto model = std::make_unique<Model>();
        if (perSpot) {
            const int entry = i % spotColorCount + spotColorOffset;
            Vector<int> color(3);
            color[0] = colors.getRed()[entry];
            color[1] = colors.getGreen()[entry];
            color[2] = colors.getBlue()[entry];
            itemProperties.setColor(color);
            model->setName(spotModelName(config.getModelBasename(), i));
        } else {
            model->setName(config.getModelBasename());
        }
        model->setProperties(modelProperties);
        model->setItemProperties(itemProperties);
        models.push_back(std::move(model));
    }
    auto modelOf = [&](int label) { return perSpot ? label : 0; };

    std::vector<SpotItemPlan> plans;
    // Items per plane, for the progress of the point-set mode.
    std::vector<std::size_t> planeEnds;
    if (config.getEquivalentSpheres()) {
        std::vector<double> rowSums(n > 0 ? n : 0), colSums(rowSums.size()),
            planeSums(rowSums.size()), counts(rowSums.size());
        for (int p = 0; p < planes; ++p)
            for (int r = 0; r < rows; ++r) {
                const double* line = volume[p][r].getData();
                for (int c = 0; c < cols; ++c) {
                    const int l = spotLabelIndex(line[c], n);
                    if (l < 0) continue;
                    rowSums[l] += r;
                    colSums[l] += c;
                    planeSums[l] += p;
                    counts[l] += 1.0;
                }
            }
        const float volumeOfVoxel = calibration.prod();
        for (int i = 0; i < n; ++i) {
            if (counts[i] == 0.0) continue;
            const float count = static_cast<float>(counts[i]);
            const float meanRow = static_cast<float>(rowSums[i] / counts[i]);
            const float meanCol = static_cast<float>(colSums[i] / counts[i]);
            const float meanPlane = static_cast<float>(planeSums[i] / counts[i]);
            const float radius = std::pow(volumeOfVoxel * count * 3.0f / spotFourPi, spotOneThird);
            SpotItemPlan plan;
            plan.model = modelOf(i);
            plan.plane = round(meanPlane);
            if (plan.plane >= planes) continue;
            plan.vertices = Vertices<int>(2, 1, 1, 0);
            plan.vertices.vertex(0)[0] = round(meanCol);
            plan.vertices.vertex(0)[1] = round(meanRow);
            const int size = round(radius / calibration[0]);
            plan.pointSize = static_cast<float>(size > 1 ? size : 1);
            plans.push_back(std::move(plan));
        }
    } else {
        std::vector<int> counts(n > 0 ? n : 0);
        std::vector<int> planeLabels;
        std::vector<int> slot(counts.size(), -1);
        for (int p = 0; p < planes; ++p) {
            std::fill(counts.begin(), counts.end(), 0);
            const PixelMatrix<double>& plane = volume[p];
            for (int r = 0; r < rows; ++r) {
                const double* line = plane[r].getData();
                for (int c = 0; c < cols; ++c) {
                    const int l = spotLabelIndex(line[c], n);
                    if (l >= 0) ++counts[l];
                }
            }
            for (int l = 0; l < n; ++l) {
                if (counts[l] == 0) continue;
                slot[l] = static_cast<int>(plans.size());
                SpotItemPlan plan;
                plan.model = modelOf(l);
                plan.plane = p;
                plan.vertices = Vertices<int>(2, counts[l], counts[l], 0);
                plans.push_back(std::move(plan));
                counts[l] = 0; // from here on the next free position
            }
            // Each voxel goes to its label's list, in row-major order.
            for (int r = 0; r < rows; ++r) {
                const double* line = plane[r].getData();
                for (int c = 0; c < cols; ++c) {
                    const int l = spotLabelIndex(line[c], n);
                    if (l < 0) continue;
                    Vector<int>& vertex = plans[slot[l]].vertices.vertex(counts[l]++);
                    vertex[0] = c;
                    vertex[1] = r;
                }
            }
            planeEnds.push_back(plans.size());
        }
    }

    std::vector<Model*> added;
    added.reserve(models.size());
    for (std::unique_ptr<Model>& model : models) {
        Model* m = model.release();
        stack.addModel(m);
        added.push_back(m);
        VxModelCreateEvent event(m);
        VxEventClient::broadcast(event);
    }

    auto addItem = [&](SpotItemPlan& plan) {
        auto* item = new ModelItem;
        item->setModel(added[plan.model]);
        item->setSlice(stack.getSlice(plan.plane));
        if (config.getEquivalentSpheres()) {
            item->appendVertex(plan.vertices.vertex(0));
            ModelItemProperties properties;
            properties.setPointSize(plan.pointSize);
            item->setProperties(properties);
        } else {
            item->setVertices(plan.vertices);
        }
        item->attach();
        VxModelItemCreateEvent event(item);
        VxEventClient::broadcast(event);
    };
    if (config.getEquivalentSpheres()) {
        for (SpotItemPlan& plan : plans)
            addItem(plan);
    } else {
        std::size_t next = 0;
        for (int p = 0; p < planes; ++p) {
            for (; next < planeEnds[p]; ++next)
                addItem(plans[next]);
            notifyProgressed(static_cast<unsigned int>(p + 1), static_cast<unsigned int>(planes));
        }
    }
    notifyFinished(std::string());
}

} // namespace voxira
