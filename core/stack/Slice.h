#pragma once

#include <memory>
#include <string>

#include "core/stack/PixelCalibration.h"

namespace voxira {

class Image;
class ImageSource;

// One section image: a name, an annotation, the source of the image (a private copy) and
// the pixel calibration, whose aspect ratio corrects the image size to square pixels.
class Slice {
public:
    // "<slice>", no image source, default calibration.
    Slice();
    Slice(const Slice&) = delete;
    Slice& operator=(const Slice&) = delete;
    virtual ~Slice();

    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setAnnotation(const std::string& annotation) { annotation_ = annotation; }
    const std::string& getAnnotation() const { return annotation_; }
    void setPixelCalibration(const PixelCalibration& calibration) { calibration_ = calibration; }
    const PixelCalibration& getPixelCalibration() const { return calibration_; }

    // Stores a clone of the source in place of the current one and returns the clone.
    ImageSource& setImageSource(const ImageSource& source);
    // ProgramError "This slice has no image source" when none is set.
    const ImageSource& getImageSource() const;
    bool hasImageSource() const { return source_ != nullptr; }

    // The image size with square pixels: the side with the longer pixels is shrunk by the
    // aspect ratio (height / width), rounded half up; never larger than the source's size.
    unsigned int getCorrectedWidth() const;
    unsigned int getCorrectedHeight() const;

    // Reads the image and resizes it to the corrected size (nearest neighbour).
    void readImage(Image& image) const;

private:
    std::string name_ = "<slice>";
    std::string annotation_;
    std::unique_ptr<ImageSource> source_;
    PixelCalibration calibration_;
};

} // namespace voxira
