#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/stack/PixelCalibration.h"
#include "core/stack/PoseOwner.h"

namespace voxira {

class CalibrationCurve;
class Model;
class StackSlice;
class StandardImage;
template <class T> class VoxelMatrix;

// The root of the document: the slices of a stack from top to bottom, the models drawn on
// them, the reference images that carry calibration curves and, through PoseOwner, the
// named 3-D view poses, with the stack-wide slice spacing and pixel calibration that slices
// fall back on. The stack owns everything in its lists. List operations neither set nor
// clear the back-pointers of slices and images. Lookups by index are not checked; lookups
// by pointer or exact name give -1 or null when nothing matches.
class Stack : public PoseOwner {
public:
    // Empty; spacing 0; calibration in micrometres.
    Stack();
    ~Stack() override;

    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setAnnotation(const std::string& annotation) { annotation_ = annotation; }
    const std::string& getAnnotation() const { return annotation_; }
    // Stored with a trailing "/" unless empty.
    void setImagesPath(const std::string& path);
    const std::string& getImagesPath() const { return imagesPath_; }
    // Whether image file names are written absolute rather than relative to the stack file.
    void setAbsoluteImagesPathPolicy(bool absolute) { absoluteImagesPath_ = absolute; }
    bool getAbsoluteImagesPathPolicy() const { return absoluteImagesPath_; }
    // The default distance between consecutive slices.
    void setSliceSpacing(float spacing) { sliceSpacing_ = spacing; }
    void setRelativePosition(float spacing) { setSliceSpacing(spacing); }
    float getSliceSpacing() const { return sliceSpacing_; }
    // The stack's own calibration only, never the slices'.
    void setPixelCalibration(const PixelCalibration& c) { pixelCalibration_ = c; }
    const PixelCalibration& getPixelCalibration() const { return pixelCalibration_; }
    const LengthUnit& getLengthUnit() const { return pixelCalibration_.getLengthUnit(); }
    // Sets the unit of the stack's calibration and of every slice's; the sizes stay.
    void setLengthUnit(const LengthUnit& unit);
    void setLastSegmentedSlice(const std::string& name) { lastSegmentedSlice_ = name; }
    const std::string& getLastSegmentedSlice() const { return lastSegmentedSlice_; }
    void setLastRegisteredSlice(const std::string& name) { lastRegisteredSlice_ = name; }
    const std::string& getLastRegisteredSlice() const { return lastRegisteredSlice_; }

    // --- Slices ---
    int getNumSlices() const { return static_cast<int>(slices_.size()); }
    StackSlice* getSlice(int index) const { return slices_[index].get(); }
    // Null for an empty stack.
    StackSlice* getFirstSlice() const;
    StackSlice* getLastSlice() const;
    // The first slice of exactly this name, or the index of the pointer; -1 when none.
    int getSliceIndex(const std::string& name) const;
    int getSliceIndex(const StackSlice* slice) const;
    // The slice after the argument; the argument itself when it is the last, when the stack
    // does not list it, or when the stack is empty.
    StackSlice* getNextSlice(StackSlice* slice) const;
    const StackSlice* getNextSlice(const StackSlice* slice) const;
    // The slice before the argument; the argument itself when it is the first or when the
    // stack is empty; the last slice when the stack does not list it.
    StackSlice* getPreviousSlice(StackSlice* slice) const;
    const StackSlice* getPreviousSlice(const StackSlice* slice) const;
    // Appends and takes the slice (null is ignored).
    void addSlice(StackSlice* slice);
    // Inserts the slice before index (count appends) and takes it. RangeError for an index
    // outside 0..count, the slice then staying the caller's.
    void insertSlice(StackSlice* slice, int index);
    // Takes the slice at index out of the list, undeleted, and hands it to the caller.
    // A relative slice after it keeps its depth: its distance becomes its depth minus the
    // depth of the slice before the removed one. RangeError for an index outside
    // 0..count-1.
    StackSlice* removeSlice(int index);

    // --- Models ---
    int getNumModels() const { return static_cast<int>(models_.size()); }
    Model* getModel(int index) const { return models_[index].get(); }
    int getModelIndex(const std::string& name) const;
    int getModelIndex(const Model* model) const;
    // Appends and takes the model, and lists each of its items on its slice again.
    void addModel(Model* model);
    // Takes each of the model's items off its slice's list, then the model out of the list,
    // undeleted: the caller deletes it or gives it back with addModel.
    void removeModel(Model* model);
    // Deletes the model at index with its items. RangeError for an index outside the list.
    void deleteModel(int index);
    // Some model of this primitive lists an item.
    bool hasNonEmptyModelWithPrimitive(int primitive) const;

    // --- Standard images ---
    // Appends and takes the image (null is ignored).
    void addStandardImage(StandardImage* image);
    int getNumStandardImages() const { return static_cast<int>(standardImages_.size()); }
    // The index is not checked.
    StandardImage* getStandardImage(int index) const { return standardImages_[index].get(); }
    // The curve of exactly this name of the first standard image that has one; null.
    CalibrationCurve* getCalibrationCurve(const std::string& name) const;

    // --- Whole-stack queries ---
    // Whether the slices can be read as one regular volume: equal corrected sizes, no
    // registration after the first slice, equal distances from the second slice on.
    bool isRegular() const;
    // The colour kind (ImageColorType) of slice 0's image when every slice's image has it,
    // Mixed at the first that differs; 5 for a stack without slices. Reads the images.
    int getImageColorKind() const;
    // A volume of one plane per slice from one channel of the slice images (0 intensity,
    // 1 red, 2 green, 3 blue) with the stack's calibration; T is double, long double, float
    // or int. ValueError for another channel; SizeError for an empty stack or slices of
    // different corrected sizes, before any image is read.
    template <class T> VoxelMatrix<T> getVoxelMatrix(int channel) const;

    // Deletes the slices, then the models, then the standard images, and forgets the last
    // segmented and registered slices; the other values stay.
    void clear();

private:
    std::string name_;
    std::string annotation_;
    std::string imagesPath_;
    bool absoluteImagesPath_ = false;
    std::vector<std::unique_ptr<StackSlice>> slices_;
    std::vector<std::unique_ptr<Model>> models_;
    float sliceSpacing_ = 0.0f;
    PixelCalibration pixelCalibration_;
    std::vector<std::unique_ptr<StandardImage>> standardImages_;
    std::string lastSegmentedSlice_;
    std::string lastRegisteredSlice_;
};

#define VOXIRA_EXTERN_STACK_VOXEL_MATRIX(T)                                                        \
    extern template VoxelMatrix<T> Stack::getVoxelMatrix<T>(int) const;
VOXIRA_EXTERN_STACK_VOXEL_MATRIX(double)
VOXIRA_EXTERN_STACK_VOXEL_MATRIX(long double)
VOXIRA_EXTERN_STACK_VOXEL_MATRIX(float)
VOXIRA_EXTERN_STACK_VOXEL_MATRIX(int)
#undef VOXIRA_EXTERN_STACK_VOXEL_MATRIX

} // namespace voxira
