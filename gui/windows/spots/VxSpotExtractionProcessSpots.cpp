/*
 * Adds n extracted spots to a stack. All spots are first computed by the extraction into models
 * and per-plane item plans, before the stack is touched. The models are then handed to the stack,
 * each with a creation broadcast. Finally each plan is attached to its model and slice, with its
 * own broadcast. Progress is reported once per plane, except when equivalent spheres are
 * requested, where items are attached in one pass without progress.
 */
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxModelCreateEvent.h"
#include "gui/shell/VxModelItemCreateEvent.h"
#include "gui/windows/spots/VxSpotExtractionConfig.h"
#include "gui/windows/spots/VxSpotExtractionProcess.h"

namespace voxira {

void VxSpotExtractionProcess::addSpots(int n, Stack& stack)
{
    const VxSpotExtractionConfig& config = VxSpotExtractionConfig::defaultConfig();
    char started[48];
    // The buffer holds 47 characters plus the terminator, and snprintf truncates anything longer,
    // so even a ten-digit n fits.
    std::snprintf(started, sizeof started, "Adding %d spots", n);
    notifyStarted(started);

    extraction->setModels(config.getModelBasename(), config.getOneModelPerSpot(),
                          config.getEquivalentSpheres());
    // Axis order is x, y, z: the third scale is the distance between slices, not a pixel size.
    Vector<float> calibration(3);
    calibration[0] = stack.getPixelCalibration().getPixelWidth();
    calibration[1] = stack.getPixelCalibration().getPixelHeight();
    calibration[2] = stack.getSliceSpacing();
    // Plane k belongs to slice k.
    const int planes = std::min(volume.getPlanes(), stack.getNumSlices());
    // Everything that can fail is computed before the stack changes.
    SpotExtraction::Spots spots = extraction->makeSpots(volume, n, planes, calibration);
    std::vector<std::unique_ptr<Model>>& models = spots.models;
    std::vector<SpotExtraction::SpotItem>& plans = spots.items;
    const std::vector<std::size_t>& planeEnds = spots.planeEnds;

    std::vector<Model*> added;
    added.reserve(models.size());
    for (std::unique_ptr<Model>& model : models) {
        // Ownership passes to the stack here, and added keeps the raw pointers in the same order
        // as models, so a plan's model index selects the right one.
        Model* m = model.release();
        stack.addModel(m);
        added.push_back(m);
        VxModelCreateEvent event(m);
        VxEventClient::broadcast(event);
    }

    // Shared by both branches below; plan.plane is below planes, which never exceeds the stack's
    // slice count, so getSlice stays in range.
    auto addItem = [&](SpotExtraction::SpotItem& plan) {
        ModelItem* item =
            extraction->attachItem(plan, added[plan.model], stack.getSlice(plan.plane));
        VxModelItemCreateEvent event(item);
        VxEventClient::broadcast(event);
    };
    if (config.getEquivalentSpheres()) {
        for (SpotExtraction::SpotItem& plan : plans)
            addItem(plan);
    } else {
        // planeEnds[p] is an exclusive end index into plans, and next carries over between planes.
        // Example: planeEnds {2, 2, 5} attaches items 0 and 1 for plane 0, none for plane 1, and
        // items 2 to 4 for plane 2.
        std::size_t next = 0;
        for (int p = 0; p < planes; ++p) {
            for (; next < planeEnds[p]; ++next)
                addItem(plans[next]);
            // Reported for every plane, including planes that have no items, so the count always
            // reaches planes of planes.
            notifyProgressed(static_cast<unsigned int>(p + 1), static_cast<unsigned int>(planes));
        }
    }
    notifyFinished(std::string());
}

} // namespace voxira
