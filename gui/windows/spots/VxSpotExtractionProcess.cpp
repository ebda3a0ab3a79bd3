/*
 * Runs one spot extraction from start to finish. run checks that the stack is eligible and that
 * memory suffices, then writes the stack's volume size and voxel resolution into the program-wide
 * settings record. It lets the user edit that record in the dialog and reads the chosen channel
 * into volume. findSpots then drives a fresh SpotExtraction over volume step by step, asks for a
 * threshold, labels the components and adds them to the stack. The wrapper methods hand volume to
 * the current extraction, which the constructor already creates.
 */
#include "gui/windows/spots/VxSpotExtractionProcess.h"

#include <QDialog>
#include <QObject>

#include <exception>
#include <fstream>
#include <new>
#include <string>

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
    // Attaching in the constructor and detaching in the destructor keeps the pair balanced on
    // early returns and on exceptions alike.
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
    renewExtraction();
    // The preview model is created once and owned by the process until its destructor.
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
        // An ineligible stack ends the run with an information box, before the settings record is
        // touched.
        if (stack.getNumSlices() < 2 || !stack.isRegular()) {
            VxPrompter::information(nullptr, findSpotsTitle, ineligibleStackText);
            return;
        }
        const StackSlice* first = stack.getFirstSlice();
        VxSpotExtractionConfig& config = VxSpotExtractionConfig::defaultConfig();
        // The size is in (rows, columns, planes): corrected height, corrected width and slice
        // count. It goes both into the shared record, where the dialog's editor reads it, and into
        // stackSize for findSpots.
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

        // The record passed in carries the size and resolution the editor needs to couple its
        // resizing boxes.
        VxSpotExtractionConfigDialog dialog;
        dialog.setConfig(config);
        {
            const WaitCursor wait;
            channel = stack.getImageColorKind();
        }
        dialog.setImageKind(channel);
        // On cancel the shared record keeps only its new size and resolution. On Run the dialog's
        // record replaces it, and that record has an empty volume size, so findSpots takes the
        // size from stackSize.
        if (dialog.exec() != QDialog::Accepted) return;
        config = dialog.getConfig();
        channel = dialog.getChannel();
        {
            const WaitCursor wait;
            volume = stack.getVoxelMatrix<double>(channel);
        }
        findSpots(stack);
    } catch (...) {
        // The exception is kept before cleanup. Swapping with an empty matrix releases the
        // volume's storage, so a failed run does not hold it.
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
    // The lambda writes the local flag by reference; the connection goes away with the local
    // dialog, so it never outlives that flag.
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog,
                     [&canceled] { canceled = true; });

    // Each run gets a new computation, so no setting or state carries over from an earlier run; it
    // is configured only from the shared record.
    renewExtraction();
    extraction->setResize(config.getResizeFlag(), config.getResizeSize(), stackSize);
    extraction->setSmoothing(config.getSmoothingFlag(), config.getSmoothingMethod(),
                             config.getSmoothingRadius());
    extraction->setTopHat(config.getTopHatFlag(), config.getTopHatShape(),
                          config.getTopHatRadius());
    extraction->setIsotropy(config.getIsotropyFlag(), config.getIsotropyRadius());
    // The chain is attached to the dialog and takes every progress subject of the extraction, in
    // order.
    ProgressChain chain;
    chain.attach(&dialog);
    for (ProgressSubject* filter : extraction->progressSubjects())
        chain.append(filter);
    // Declared after the dialog, so it is destroyed first and detaches the dialog from this
    // process's status texts before the dialog goes.
    const SpotMonitorAttachment attachment(*this, dialog);
    dialog.setWindowTitle(findSpotsTitle);
    dialog.show();

    for (const SpotExtraction::Step step : SpotExtraction::filterSteps()) {
        // A cancel pressed during a step is seen before the next one starts.
        if (canceled) return;
        extraction->runStep(step, volume);
    }

    // A rejected threshold dialog ends the run before labelling. A cancel from the progress dialog
    // is checked again after labelling, so no spots are added then.
    if (!selectThreshold()) return;
    const int n = extraction->labelComponents(volume);
    if (canceled) return;
    addSpots(n, stack);
}

void VxSpotExtractionProcess::renewExtraction()
{
    extraction = std::make_unique<SpotExtraction>();
    extraction->attach(&relay);
}

VoxelMatrix<double> VxSpotExtractionProcess::makeSphericalElement(int radius)
{
    return SpotExtraction::makeSphericalElement(radius);
}

// Each wrapper forwards one operation to the current extraction with this process's volume.
// extraction is never null, because the constructor creates it and renewExtraction only replaces
// it.
void VxSpotExtractionProcess::resizeVolume(VolumeResize<double>& resizer)
{
    extraction->resizeVolume(resizer, volume);
}

void VxSpotExtractionProcess::averageFilter(SumFilter<double>& filter)
{
    extraction->averageFilter(filter, volume);
}

void VxSpotExtractionProcess::medianFilter(MedianFilter<double>& filter)
{
    extraction->medianFilter(filter, volume);
}

void VxSpotExtractionProcess::gaussianFilter(GaussianFilter<double>& filter)
{
    extraction->gaussianFilter(filter, volume);
}

void VxSpotExtractionProcess::erode(MinFilter<double>& filter)
{
    extraction->erode(filter, volume);
}

void VxSpotExtractionProcess::dilate(MaxFilter<double>& filter)
{
    extraction->dilate(filter, volume);
}

void VxSpotExtractionProcess::erode(VoxelMatrixErosion<double>& filter)
{
    extraction->erode(filter, volume);
}

void VxSpotExtractionProcess::dilate(VoxelMatrixDilatation<double>& filter)
{
    extraction->dilate(filter, volume);
}

void VxSpotExtractionProcess::isotropyFilter(IsotropyFilter<double>& filter)
{
    extraction->isotropyFilter(filter, volume);
}

int VxSpotExtractionProcess::labelComponents(ComponentLabelling<double>& labelling)
{
    return extraction->labelComponents(labelling, volume);
}

std::size_t VxSpotExtractionProcess::availableMemory() const
{
    // Reads /proc/meminfo as key, value and unit triples and returns MemAvailable, given in
    // kilobytes, as bytes; a missing file or key yields 0.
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
    // Unknown availability does not block the run.
    if (available == 0) return true;
    const StackSlice* first = stack.getFirstSlice();
    // Computed in double so that large stacks do not overflow an integer: 1024 x 1024 pixels over
    // 100 slices are 104,857,600 voxels, and times 8 bytes and 3 copies that makes 2,516,582,400
    // bytes.
    const double bytes = static_cast<double>(first->getCorrectedHeight()) *
                         first->getCorrectedWidth() * stack.getNumSlices() * sizeof(double) *
                         spotVolumeCopies;
    return bytes <= static_cast<double>(available);
}

} // namespace voxira
