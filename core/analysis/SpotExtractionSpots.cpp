/*
 * Builds the models and items for labelled spots without touching a stack, and attaches one
 * prepared item to a model and a slice. makeSpots creates either one model per label or a single
 * shared model. It then either reduces each label to its centroid and equivalent-sphere radius,
 * or, for point sets, lists every labelled voxel plane by plane in parallel and joins the lists in
 * plane order. Labels are read through spotLabelIndex, so values that are not whole numbers from 1
 * to n are ignored. attachItem reads the same equivalentSpheres flag to decide which form of
 * SpotItem it has.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/analysis/SpotExtraction.h"
#include "core/foundation/Parallel.h"
#include "core/imaging/Colormap.h"
#include "core/linalg/ScalarFunctions.h"
#include "core/stack/ModelItemProperties.h"
#include "core/stack/ModelProperties.h"

namespace voxira {

namespace {

// The distinct colours after black and white.
constexpr int spotColorCount = 14;
// Model i takes colormap entry i % 14 + 2, so models 0 and 14 share a colour.
constexpr int spotColorOffset = 2;
// 4π and 1/3 as floats, for the sphere radius r = (3V / 4π)^(1/3).
constexpr float spotFourPi = 12.566370614359172f;
constexpr float spotOneThird = 0.33333334f;

std::string spotModelName(const std::string& basename, int index)
{
    char digits[16];
    // %03d pads to three or more digits: index 7 gives the basename followed by 007, and 1000 or
    // more takes more digits.
    std::snprintf(digits, sizeof digits, "%03d", index);
    return basename + digits;
}

// The label index (0..n-1) of a voxel, -1 for the background and for any value that is not a
// label of this run.
inline int spotLabelIndex(double value, int n)
{
    // The negated comparison also rejects NaN; values above n belong to no label of this run.
    if (!(value >= 1.0) || value > n) return -1;
    const int label = static_cast<int>(value);
    // Only whole values count: with n 5, the value 3.0 gives index 2 and 2.5 gives -1.
    return label == value ? label - 1 : -1;
}

} // namespace

SpotExtraction::Spots SpotExtraction::makeSpots(const VoxelMatrix<double>& volume, int n,
                                                int planeCount,
                                                const Vector<float>& calibration) const
{
    ModelProperties modelProperties;
    modelProperties.defineAll();
    modelProperties.setPrimitive(2);
    ModelItemProperties itemProperties;
    itemProperties.defineAll();
    itemProperties.setVertexSymbol(equivalentSpheres ? 3 : 0);
    itemProperties.setPointSize(1.0f);
    const Colormap colors = Colormap::distinctColors();
    const bool perSpot = oneModelPerSpot;
    // A non-positive n gives no models per spot, but a single shared model still gets created.
    const int modelCount = perSpot ? (n > 0 ? n : 0) : 1;
    const int rows = volume.getRows();
    const int cols = volume.getCols();
    // Only the planes the volume has and the caller asks for are scanned.
    const int planes = std::min(volume.getPlanes(), planeCount);
    const std::size_t labelCount = n > 0 ? static_cast<std::size_t>(n) : 0;

    Spots spots;
    spots.models.reserve(static_cast<std::size_t>(modelCount));
    for (int i = 0; i < modelCount; ++i) {
        auto model = std::make_unique<Model>();
        if (perSpot) {
            const int entry = i % spotColorCount + spotColorOffset;
            Vector<int> color(3);
            color[0] = colors.getRed()[entry];
            color[1] = colors.getGreen()[entry];
            color[2] = colors.getBlue()[entry];
            itemProperties.setColor(color);
            model->setName(spotModelName(modelBasename, i));
        } else {
            model->setName(modelBasename);
        }
        model->setProperties(modelProperties);
        model->setItemProperties(itemProperties);
        spots.models.push_back(std::move(model));
    }
    // With one model per spot, label index l maps to model l; otherwise every item goes to model
    // 0.
    auto modelOf = [&](int label) { return perSpot ? label : 0; };

    std::vector<SpotItem>& items = spots.items;
    if (equivalentSpheres) {
        std::vector<double> rowSums(labelCount), colSums(labelCount), planeSums(labelCount),
            counts(labelCount);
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
        // The volume of one voxel: pixel width times pixel height times slice spacing.
        const float volumeOfVoxel = calibration.prod();
        for (int i = 0; i < n; ++i) {
            if (counts[i] == 0.0) continue;
            const float count = static_cast<float>(counts[i]);
            const float meanRow = static_cast<float>(rowSums[i] / counts[i]);
            const float meanCol = static_cast<float>(colSums[i] / counts[i]);
            const float meanPlane = static_cast<float>(planeSums[i] / counts[i]);
            // The radius of the sphere with the spot's physical volume: with calibration (1, 1, 1)
            // and 113 voxels, 3 * 113 / 4π is about 27, so the radius is about 3.
            const float radius = std::pow(volumeOfVoxel * count * 3.0f / spotFourPi, spotOneThird);
            SpotItem item;
            item.model = modelOf(i);
            item.plane = round(meanPlane);
            if (item.plane >= planes) continue;
            item.vertices = Vertices<int>(2, 1, 1, 0);
            item.vertices.vertex(0)[0] = round(meanCol);
            item.vertices.vertex(0)[1] = round(meanRow);
            // The radius in pixels, divided by the pixel width and rounded, with sizes below 1
            // raised to 1: a radius of 3 with pixel width 0.5 gives 6.
            const int size = round(radius / calibration[0]);
            item.pointSize = static_cast<float>(size > 1 ? size : 1);
            items.push_back(std::move(item));
        }
    } else {
        // Planes at once, each into a list of its own, joined in plane order. The loops read
        // their bounds by value: captured by reference, every store to a count could change
        // them.
        std::vector<std::vector<SpotItem>> planeItems(static_cast<std::size_t>(planes));
        Parallel::forEach(planeItems.size(), [&, n, rows, cols](std::size_t pi) {
            const int p = static_cast<int>(pi);
            std::vector<SpotItem>& own = planeItems[pi];
            // Local to the task, so planes never share counters.
            std::vector<int> counts(labelCount, 0);
            std::vector<int> slot(labelCount, -1);
            const PixelMatrix<double>& plane = volume[p];
            for (int r = 0; r < rows; ++r) {
                const double* line = plane[r].getData();
                for (int c = 0; c < cols; ++c) {
                    const int l = spotLabelIndex(line[c], n);
                    if (l >= 0) ++counts[l];
                }
            }
            // Creates items only for the labels present in this plane, in label order, each with
            // exactly as many vertices as were counted.
            for (int l = 0; l < n; ++l) {
                if (counts[l] == 0) continue;
                // slot maps the label to its item's position in own.
                slot[l] = static_cast<int>(own.size());
                SpotItem item;
                item.model = modelOf(l);
                item.plane = p;
                item.vertices = Vertices<int>(2, counts[l], counts[l], 0);
                own.push_back(std::move(item));
                counts[l] = 0; // from here on the next free position
            }
            // Each voxel goes to its label's list, in row-major order.
            for (int r = 0; r < rows; ++r) {
                const double* line = plane[r].getData();
                for (int c = 0; c < cols; ++c) {
                    const int l = spotLabelIndex(line[c], n);
                    if (l < 0) continue;
                    // counts[l] was reset to 0 above, so the positions run from 0 to count - 1 and
                    // fill the item exactly.
                    Vector<int>& vertex = own[slot[l]].vertices.vertex(counts[l]++);
                    vertex[0] = c;
                    vertex[1] = r;
                }
            }
        });
        std::size_t total = 0;
        for (const std::vector<SpotItem>& own : planeItems)
            total += own.size();
        items.reserve(total);
        for (std::vector<SpotItem>& own : planeItems) {
            for (SpotItem& item : own)
                items.push_back(std::move(item));
            // Releases each plane's emptied list as soon as it has been drained.
            std::vector<SpotItem>().swap(own);
            // planeEnds[p] is the end of plane p's items: planes holding 2, 0 and 3 items give 2,
            // 2, 5.
            spots.planeEnds.push_back(items.size());
        }
    }
    return spots;
}

ModelItem* SpotExtraction::attachItem(const SpotItem& spot, Model* model, StackSlice* slice) const
{
    auto item = std::make_unique<ModelItem>();
    item->setModel(model);
    item->setSlice(slice);
    if (equivalentSpheres) {
        // Only the centre vertex is used, and the point size goes into the item's own properties.
        item->appendVertex(spot.vertices.vertex(0));
        ModelItemProperties properties;
        properties.setPointSize(spot.pointSize);
        item->setProperties(properties);
    } else {
        item->setVertices(spot.vertices);
    }
    // attach runs after the model, slice and vertices are set.
    item->attach();
    // release stops the unique_ptr from deleting the attached item.
    return item.release();
}

} // namespace voxira
