/*
 * Keeps slices, models and standard images in owning lists of unique pointers and finds entries by
 * a linear scan over pointer or name. removeSlice and removeModel release an entry before erasing
 * it, so the object survives for the caller, while clear and deleteModel destroy entries. Adding
 * or removing a model also attaches or detaches its items on their slices. The whole-stack checks
 * compare slice sizes, transforms and distances, or read every slice image.
 */
#include "core/stack/Stack.h"

#include "core/foundation/Exception.h"
#include "core/foundation/Paths.h"
#include "core/imaging/Image.h"
#include "core/imaging/ImageReader.h"
#include "core/stack/CalibrationCurve.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "core/stack/StandardImage.h"

namespace voxira {

namespace {

// The colour kind of a stack without slices.
constexpr int noSliceColorKind = 5;

// P may be a const view of T, so a const pointer still finds its owning entry by address.
template <class P, class T> int indexOf(const std::vector<std::unique_ptr<T>>& list, const P* p)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == p) return static_cast<int>(i);
    return -1;
}

// Null entries are skipped rather than dereferenced, and the first exact, case-sensitive match
// wins.
template <class T>
int indexOfName(const std::vector<std::unique_ptr<T>>& list, const std::string& name)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->getName() == name) return static_cast<int>(i);
    return -1;
}

} // namespace

Stack::Stack()
{
    LengthUnit micrometre;
    // A length unit of scale -6 gives the micrometre default.
    micrometre.setScale(-6);
    pixelCalibration_.setLengthUnit(micrometre);
}

Stack::~Stack()
{
    // Models, items and slices are deleted in clear's order; the poses are deleted afterwards by
    // the PoseOwner destructor.
    clear();
}

void Stack::clear()
{
    // Models first, the last one first, each deleting its items from the back of its list:
    // an item then leaves its slice's short list, mostly from its end too, as lists are
    // filled in file order. The slices then delete only the items that no model listed.
    // (Slices first took every item out of the middle of a long model list: quadratic.)
    for (auto model = models_.rbegin(); model != models_.rend(); ++model)
        model->reset();
    models_.clear();
    for (auto slice = slices_.rbegin(); slice != slices_.rend(); ++slice)
        slice->reset();
    slices_.clear();
    for (auto& image : standardImages_)
        image.reset();
    standardImages_.clear();
    // Once the slices are gone, the remembered names would point at slices that no longer exist.
    lastSegmentedSlice_.clear();
    lastRegisteredSlice_.clear();
}

void Stack::setImagesPath(const std::string& path)
{
    imagesPath_ = path;
    addTrailingSlash(imagesPath_);
}

void Stack::setLengthUnit(const LengthUnit& unit)
{
    pixelCalibration_.setLengthUnit(unit);
    // Each slice's calibration is copied, changed and stored back, because the getter gives only a
    // const reference.
    for (auto& slice : slices_) {
        PixelCalibration c = slice->getPixelCalibration();
        c.setLengthUnit(unit);
        slice->setPixelCalibration(c);
    }
}

// --- Slices ---

StackSlice* Stack::getFirstSlice() const
{
    return slices_.empty() ? nullptr : slices_.front().get();
}

StackSlice* Stack::getLastSlice() const
{
    return slices_.empty() ? nullptr : slices_.back().get();
}

int Stack::getSliceIndex(const std::string& name) const
{
    return indexOfName(slices_, name);
}

int Stack::getSliceIndex(const StackSlice* slice) const
{
    return indexOf(slices_, slice);
}

const StackSlice* Stack::getNextSlice(const StackSlice* slice) const
{
    const int i = getSliceIndex(slice);
    // i < 0 covers null and unlisted pointers. With 3 slices, the slice at index 2 has no
    // successor and is returned unchanged.
    if (i < 0 || i + 1 >= getNumSlices()) return slice;
    return slices_[i + 1].get();
}

StackSlice* Stack::getNextSlice(StackSlice* slice) const
{
    const int i = getSliceIndex(slice);
    if (i < 0 || i + 1 >= getNumSlices()) return slice;
    return slices_[i + 1].get();
}

const StackSlice* Stack::getPreviousSlice(const StackSlice* slice) const
{
    // Checked first so back() is never taken on an empty list; after that, an unlisted or null
    // argument gets the last slice.
    if (slices_.empty()) return slice;
    const int i = getSliceIndex(slice);
    if (i < 0) return slices_.back().get();
    return i == 0 ? slice : slices_[i - 1].get();
}

StackSlice* Stack::getPreviousSlice(StackSlice* slice) const
{
    if (slices_.empty()) return slice;
    const int i = getSliceIndex(slice);
    if (i < 0) return slices_.back().get();
    return i == 0 ? slice : slices_[i - 1].get();
}

void Stack::addSlice(StackSlice* slice)
{
    if (slice) slices_.emplace_back(slice);
}

void Stack::insertSlice(StackSlice* slice, int index)
{
    // Checked before ownership is taken, so on RangeError the caller still owns the slice. A null
    // slice with a valid index changes nothing.
    if (index < 0 || index > getNumSlices())
        throwError<RangeError>("void Stack::insertSlice(StackSlice*,int)",
                               "Slice index out of range");
    if (slice) slices_.emplace(slices_.begin() + index, slice);
}

StackSlice* Stack::removeSlice(int index)
{
    const int n = getNumSlices();
    if (index < 0 || index >= n)
        throwError<RangeError>("StackSlice* Stack::removeSlice(int)", "Slice index out of range");
    // The next slice keeps its depth: its distance is taken from the slice before the
    // removed one instead.
    StackSlice* next = index > 0 && index < n - 1 ? slices_[index + 1].get() : nullptr;
    // Only a slice strictly between two others is rebased. Example: with depths 0, 10 and 25,
    // removing index 1 sets the slice at depth 25 to distance 25 - 0 = 25, so it stays at 25.
    bool rebase = next && next->isPositionRelative();
    float distance = 0.0f;
    // Read before the erase, while index - 1 and index + 1 still name the neighbours.
    if (rebase) distance = next->getAbsolutePosition() - slices_[index - 1]->getAbsolutePosition();
    // Released first, so the erase destroys an empty pointer and the slice survives for the
    // caller.
    StackSlice* removed = slices_[index].release();
    slices_.erase(slices_.begin() + index);
    if (rebase) next->setRelativePosition(distance);
    return removed;
}

// --- Models ---

int Stack::getModelIndex(const std::string& name) const
{
    return indexOfName(models_, name);
}

int Stack::getModelIndex(const Model* model) const
{
    return indexOf(models_, model);
}

void Stack::addModel(Model* model)
{
    if (!model) return;
    models_.emplace_back(model);
    for (int i = 0; i < model->getNumItems(); ++i)
        model->getItem(i)->attachToSlice();
}

void Stack::removeModel(Model* model)
{
    if (!model) return;
    // Items are detached before the lookup, so even a model the stack does not list has its items
    // taken off their slices.
    for (int i = 0; i < model->getNumItems(); ++i)
        model->getItem(i)->detachFromSlice();
    const int i = getModelIndex(model);
    if (i < 0) return;
    models_[i].release();
    models_.erase(models_.begin() + i);
}

void Stack::deleteModel(int index)
{
    if (index < 0 || index >= getNumModels())
        throwError<RangeError>("void Stack::deleteModel(int)", "Model index out of range");
    // reset deletes the model before its now empty entry is erased.
    models_[index].reset();
    models_.erase(models_.begin() + index);
}

bool Stack::hasNonEmptyModelWithPrimitive(int primitive) const
{
    for (const auto& model : models_) {
        const ModelProperties& p = model->getProperties();
        // A model without a set primitive never matches, whatever getPrimitive returns.
        if (p.hasPrimitive() && p.getPrimitive() == primitive && model->getNumItems() > 0)
            return true;
    }
    return false;
}

// --- Standard images ---

void Stack::addStandardImage(StandardImage* image)
{
    if (image) standardImages_.emplace_back(image);
}

CalibrationCurve* Stack::getCalibrationCurve(const std::string& name) const
{
    for (const auto& image : standardImages_) {
        CalibrationCurve* curve = image->getCalibrationCurve();
        // Images without a curve are skipped, and the first match in list order wins.
        if (curve && curve->name == name) return curve;
    }
    return nullptr;
}

// --- Whole-stack queries ---

bool Stack::isRegular() const
{
    // Example: two slices of equal corrected size with zero shifts and angle are regular whatever
    // their distance, since distances are compared only from slice 2 on. Slice 0's transform and
    // distance are never checked.
    const int n = getNumSlices();
    if (n == 0) return false;
    if (n == 1) return true;
    const unsigned int width = slices_[0]->getCorrectedWidth();
    const unsigned int height = slices_[0]->getCorrectedHeight();
    for (int i = 1; i < n; ++i)
        if (slices_[i]->getCorrectedHeight() != height || slices_[i]->getCorrectedWidth() != width)
            return false;
    for (int i = 1; i < n; ++i) {
        const SliceTransform& t = slices_[i]->getTransform();
        // != 0 treats -0 as zero and a NaN angle as a registration.
        if (t.getShiftX() != 0 || t.getShiftY() != 0 || t.getAngle() != 0) return false;
    }
    const float distance = slices_[1]->getRelativePosition();
    for (int i = 2; i < n; ++i)
        if (slices_[i]->getRelativePosition() != distance) return false;
    return true;
}

int Stack::getImageColorKind() const
{
    if (slices_.empty()) return noSliceColorKind;
    // One reader and one image are reused for every slice. Each image is read in full, and the
    // loop stops at the first differing colour type.
    ImageReader reader;
    Image image;
    reader.read(image, &slices_[0]->getImageSource());
    const int kind = image.getColorType();
    for (std::size_t i = 1; i < slices_.size(); ++i) {
        reader.read(image, &slices_[i]->getImageSource());
        if (image.getColorType() != kind) return ImageColorType::Mixed;
    }
    return kind;
}

} // namespace voxira
