#include "gui/windows/spots/VxSpotExtractionProcess.h"

#include <QDialog>
#include <QObject>

#include <cmath>
#include <exception>
#include <fstream>
#include <new>
#include <string>

#include "core/filters/ComponentLabelling.h"
#include "core/filters/GaussianFilter.h"
#include "core/filters/IsotropyFilter.h"
#include "core/filters/MaxFilter.h"
#include "core/filters/MedianFilter.h"
#include "core/filters/MinFilter.h"
#include "core/filters/SumFilter.h"
#include "core/filters/VolumeResize.h"
#include "core/filters/VoxelMatrixDilatation.h"
#include "core/filters/VoxelMatrixErosion.h"
#include "core/foundation/ProgressChain.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxExceptionBox.h"
#include "gui/shell/VxProgressDialog.h"
#include "gui/shell/VxPrompter.h"
#include "gui/shell/WaitCursor.h"
#include "gui/views/VxSliceEditWidgetCanvas.h"
#include "gui/windows/spots/VxSpotExtractionConfig.h"
#include "gui/windows/spots/VxSpotExtractionConfigDialog.h"

namespace voxira {

namespace {

const QString findSpotsTitle = QStringLiteral("Find spots");
const QString ineligibleStackText =
    QStringLiteral("Spot extraction needs at least two evenly spaced slices of equal size "
                   "without registration transforms.");
const QString noMemoryText = QStringLiteral("Not enough memory for spot extraction");

// The volume and the copies that the top-hat and the isotropy steps hold beside it.
constexpr std::size_t spotVolumeCopies = 3;

// Detaches a monitor from the process however the run ends.
class SpotMonitorAttachment {
public:
    SpotMonitorAttachment(ProgressSubject& subject, ProgressMonitor& monitor)
        : subject_(subject), monitor_(monitor)
    {
        subject_.attach(&monitor_);
    }
    ~SpotMonitorAttachment() { subject_.detach(&monitor_); }
    SpotMonitorAttachment(const SpotMonitorAttachment&) = delete;
    SpotMonitorAttachment& operator=(const SpotMonitorAttachment&) = delete;

private:
    ProgressSubject& subject_;
    ProgressMonitor& monitor_;
};

} // namespace

VxSpotExtractionProcess::VxSpotExtractionProcess() : QObject(nullptr)
{
    previewModel = new Model;
    ModelProperties properties = previewModel->getProperties();
    properties.setPrimitive(2);
    properties.setTransparency(192.0f);
    previewModel->setProperties(properties);
    ModelItemProperties itemProperties = previewModel->getItemProperties();
    itemProperties.setPointSize(1.0f);
    itemProperties.setVertexSymbol(1);
    itemProperties.setFilledIn(true);
    Vector<int> yellow(3);
    yellow[0] = 255;
    yellow[1] = 255;
    yellow[2] = 0;
    itemProperties.setColor(yellow);
    previewModel->setItemProperties(itemProperties);
}

VxSpotExtractionProcess::~VxSpotExtractionProcess()
{
    removePreview();
    delete previewModel;
}

void VxSpotExtractionProcess::run(Stack& stack)
{
    try {
        if (stack.getNumSlices() < 2 || !stack.isRegular()) {
            VxPrompter::information(nullptr, findSpotsTitle, ineligibleStackText);
            return;
        }
        const StackSlice* first = stack.getFirstSlice();
        VxSpotExtractionConfig& config = VxSpotExtractionConfig::defaultConfig();
        Vector<int> size(3);
        size[0] = static_cast<int>(first->getCorrectedHeight());
        size[1] = static_cast<int>(first->getCorrectedWidth());
        size[2] = stack.getNumSlices();
        config.setVolumeSize(size);
        stackSize = size;
        Vector<double> resolution(3);
        resolution[0] = first->getPixelCalibration().getPixelHeight();
        resolution[1] = first->getPixelCalibration().getPixelWidth();
        resolution[2] = stack.getSliceSpacing();
        config.setVoxelResolution(resolution);
        // A volume the system cannot hold would have the kernel end the program, and the
        // unsaved stacks with it.
        if (!hasMemoryFor(stack)) {
            VxPrompter::critical(nullptr, findSpotsTitle, noMemoryText);
            return;
        }

        VxSpotExtractionConfigDialog dialog;
        dialog.setConfig(config);
        {
            const WaitCursor wait;
            channel = stack.getImageColorKind();
        }
        dialog.setImageKind(channel);
        if (dialog.exec() != QDialog::Accepted) return;
        config = dialog.getConfig();
        channel = dialog.getChannel();
        {
            const WaitCursor wait;
            volume = stack.getVoxelMatrix<double>(channel);
        }
        findSpots(stack);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        removePreview();
        VoxelMatrix<double>().swap(volume);
        VxPrompter::message(QMessageBox::Critical, nullptr, findSpotsTitle,
                            VxExceptionBox::report(error), QMessageBox::Ok, QMessageBox::NoButton,
                            true);
    }
}

void VxSpotExtractionProcess::findSpots(Stack& stack)
{
    const VxSpotExtractionConfig& config = VxSpotExtractionConfig::defaultConfig();
    VxProgressDialog dialog;
    // The dialog stays up, and keeps a cancel, from the first filter to the last spot, although
    // its bar is full after the filters.
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    bool canceled = false;
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog,
                     [&canceled] { canceled = true; });

    VolumeResize<double> downResizer;
    VolumeResize<double> upResizer;
    SumFilter<double> sumFilter;
    MedianFilter<double> median;
    GaussianFilter<double> gaussian(1.0);
    MinFilter<double> minFilter;
    MaxFilter<double> maxFilter;
    VoxelMatrixErosion<double> erosion;
    VoxelMatrixDilatation<double> dilatation;
    IsotropyFilter<double> isotropy;
    ComponentLabelling<double> labelling;
    ProgressChain chain;

    chain.attach(&dialog);
    if (config.getResizeFlag()) chain.append(&downResizer);
    switch (config.getSmoothingMethod()) {
    case 0:
        chain.append(&sumFilter);
        break;
    case 1:
        chain.append(&median);
        break;
    case 2:
        chain.append(&gaussian);
        break;
    default:
        break;
    }
    if (config.getTopHatShape() == 0) {
        chain.append(&minFilter);
        chain.append(&maxFilter);
    } else {
        chain.append(&erosion);
        chain.append(&dilatation);
    }
    chain.append(&isotropy);
    if (config.getResizeFlag()) chain.append(&upResizer);
    const SpotMonitorAttachment attachment(*this, dialog);
    dialog.setWindowTitle(findSpotsTitle);
    dialog.show();

    if (config.getResizeFlag()) {
        downResizer.setSize(config.getResizeSize());
        downResizer.setMode(0);
        resizeVolume(downResizer);
    }

    if (config.getSmoothingFlag()) {
        const int r = config.getSmoothingRadius();
        switch (config.getSmoothingMethod()) {
        case 0:
            sumFilter.setRadius(r);
            averageFilter(sumFilter);
            break;
        case 1:
            median.setRadius(r);
            medianFilter(median);
            break;
        case 2:
            gaussian.setSigma(0.5 * r);
            gaussianFilter(gaussian);
            break;
        default:
            break;
        }
    }
    if (canceled) return;

    if (config.getTopHatFlag()) {
        const int radius = config.getTopHatRadius();
        VoxelMatrix<double> original(volume);
        if (config.getTopHatShape() == 0) {
            minFilter.setRadius(radius);
            maxFilter.setRadius(radius);
            erode(minFilter);
            dilate(maxFilter);
        } else {
            structuringElement = makeSphericalElement(radius);
            erosion.setStructElt(structuringElement);
            dilatation.setStructElt(structuringElement);
            erode(erosion);
            dilate(dilatation);
        }
        if (canceled) return;
        // The white top-hat: what the opening removed.
        original -= volume;
        volume.swap(original);
    }
    if (canceled) return;

    if (config.getIsotropyFlag()) {
        isotropy.setRadius(config.getIsotropyRadius());
        isotropyFilter(isotropy);
    }
    if (canceled) return;

    if (config.getResizeFlag()) {
        upResizer.setSize(stackSize);
        upResizer.setMode(0);
        resizeVolume(upResizer);
    }

    if (!selectThreshold()) return;
    const int n = labelComponents(labelling);
    if (canceled) return;
    addSpots(n, stack);
}

VoxelMatrix<double> VxSpotExtractionProcess::makeSphericalElement(int radius)
{
    const int side = 2 * radius + 1;
    VoxelMatrix<double> element(side, side, side);
    const double outer = static_cast<double>(radius + 1) * (radius + 1);
    for (int dp = -radius; dp <= radius; ++dp)
        for (int dr = -radius; dr <= radius; ++dr)
            for (int dc = -radius; dc <= radius; ++dc) {
                const int d2 = dp * dp + dr * dr + dc * dc;
                element(dr + radius, dc + radius, dp + radius) =
                    d2 <= radius * radius ? 200.0 * std::sqrt(1.0 - d2 / outer) : 0.0;
            }
    return element;
}

void VxSpotExtractionProcess::resizeVolume(VolumeResize<double>& resizer)
{
    status("Running: resizing volume...");
    resizer.apply(volume);
}

void VxSpotExtractionProcess::averageFilter(SumFilter<double>& filter)
{
    status("Running: average filter...");
    filter.apply(volume);
    const double side = 2.0 * filter.getRadius() + 1.0;
    volume /= side * side * side;
}

void VxSpotExtractionProcess::medianFilter(MedianFilter<double>& filter)
{
    status("Running: median filter...");
    filter.apply(volume);
}

void VxSpotExtractionProcess::gaussianFilter(GaussianFilter<double>& filter)
{
    status("Running: Gaussian filter...");
    filter.apply(volume);
}

void VxSpotExtractionProcess::erode(MinFilter<double>& filter)
{
    status("Running: erosion...");
    filter.apply(volume);
}

void VxSpotExtractionProcess::dilate(MaxFilter<double>& filter)
{
    status("Running: dilatation...");
    filter.apply(volume);
}

void VxSpotExtractionProcess::erode(VoxelMatrixErosion<double>& filter)
{
    status("Running: erosion...");
    filter.apply(volume);
}

void VxSpotExtractionProcess::dilate(VoxelMatrixDilatation<double>& filter)
{
    status("Running: dilatation...");
    filter.apply(volume);
}

void VxSpotExtractionProcess::isotropyFilter(IsotropyFilter<double>& filter)
{
    status("Running: isotropy filter...");
    VoxelMatrix<double> weights(volume);
    filter.apply(weights);
    volume *= weights;
}

int VxSpotExtractionProcess::labelComponents(ComponentLabelling<double>& labelling)
{
    status("Labelling connected components...");
    labelling.apply(volume);
    return labelling.getNumLabels();
}

std::size_t VxSpotExtractionProcess::availableMemory() const
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::size_t kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes >> unit)
        if (key == "MemAvailable:") return kilobytes * 1024;
    return 0;
}

bool VxSpotExtractionProcess::hasMemoryFor(const Stack& stack) const
{
    const std::size_t available = availableMemory();
    if (available == 0) return true;
    const StackSlice* first = stack.getFirstSlice();
    const double bytes = static_cast<double>(first->getCorrectedHeight()) *
                         first->getCorrectedWidth() * stack.getNumSlices() * sizeof(double) *
                         spotVolumeCopies;
    return bytes <= static_cast<double>(available);
}

} // namespace voxira
