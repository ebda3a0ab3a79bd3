#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/imaging/ImageSourceFile.h"

namespace voxira {

class CalibrationCurve;
class CalibrationSample;
class Model;
class ModelItem;
class ModelItemProperties;
class ModelProperties;
class Pose;
class Stack;
class StackSlice;
class StandardImage;

// The objects that the statements of a stack file being read apply to. Nothing is owned:
// each object is handed to its owner in the document when it is made. Each setter makes its
// object current and ends the currency of the objects that the new one closes.
class StackReaderContext {
public:
    explicit StackReaderContext(Stack& stack) : stack(&stack) {}

    // Ends model, model item and sample.
    void setSlice(StackSlice* s);
    // Ends slice and model item.
    void setModel(Model* m);
    // Ends slice and model (also with null).
    void setItem(ModelItem* i);
    void setPose(Pose* p) { pose = p; }
    // Ends slice, model, model item and calibration curve.
    void setStandardImage(StandardImage* s);
    // Ends standard image and slice.
    void setCalibrationCurve(CalibrationCurve* c);
    // Ends slice, model, model item and standard image.
    void setSample(CalibrationSample* s);

    // The current model's properties; null without a model.
    ModelProperties* getModelProperties() const;
    // The current model's item defaults, else the current item's own values, else null.
    ModelItemProperties* getItemProperties() const;

    // The index of the first slice of the stack with the name, as Stack::getSliceIndex gives
    // it, or -1; kept by indexSlices() and addedSlice() without a walk over every slice.
    int sliceIndex(const std::string& name) const;
    // Takes in the stack's slices as they stand.
    void indexSlices();
    // Takes in the stack's last slice, just added.
    void addedSlice();

    // The directory that image file names are appended to (files of version 1.01 on).
    std::string imagesPath;
    // The absolute, normalised name of the file being read.
    std::string stackFileName;
    Stack* stack;
    StackSlice* slice = nullptr;
    Model* model = nullptr;
    ModelItem* item = nullptr;
    Pose* pose = nullptr;
    StandardImage* standardImage = nullptr;
    CalibrationCurve* curve = nullptr;
    CalibrationSample* sample = nullptr;
    // The image files whose header this read has taken in, by path: slices that name one
    // file read it once.
    std::unordered_map<std::string, ImageSourceFile> imageSources;

    // Whether slices' image headers are left pending (as a whole file's read does, to read
    // them at once) rather than read as each slice's statement runs.
    bool deferImages = false;
    // A slice whose image header is read later, with other headers at once: the file's
    // index in pendingFiles, and the number of messages there were when the slice was read
    // (where a failure's message goes).
    struct PendingImage {
        StackSlice* slice;
        std::size_t file;
        std::size_t message;
    };
    // Appends the slice to the pending ones, its file once to pendingFiles.
    void addPendingImage(StackSlice* slice, const std::string& path, std::size_t message);
    // Whether the current slice's header is still to be read.
    bool isSlicePending() const
    {
        return slice && !pendingImages.empty() && pendingImages.back().slice == slice;
    }
    void clearPendingImages();
    std::vector<PendingImage> pendingImages;
    std::vector<std::string> pendingFiles;

private:
    std::unordered_map<std::string, int> sliceIndices_;
    std::unordered_map<std::string, std::size_t> pendingFileIndices_;
};

} // namespace voxira
