#include "core/stack/Slice.h"

#include <cmath>

#include "core/foundation/Exception.h"
#include "core/imaging/Image.h"
#include "core/imaging/ImageReader.h"
#include "core/imaging/ImageSource.h"
#include "core/imaging/ResizeXForm.h"

namespace voxira {

namespace {

// floor(x + 0.5) in float, as a size: NaN and negative values give 0. The results stay
// within the source's size, so they fit.
unsigned int roundedSize(float x)
{
    const float r = std::floor(x + 0.5f);
    return r >= 0.0f ? static_cast<unsigned int>(r) : 0u;
}

} // namespace

Slice::Slice() = default;

Slice::~Slice() = default;

ImageSource& Slice::setImageSource(const ImageSource& source)
{
    // Clone before the old source goes: source may be the slice's own.
    std::unique_ptr<ImageSource> copy(source.clone());
    source_ = std::move(copy);
    return *source_;
}

const ImageSource& Slice::getImageSource() const
{
    if (!source_)
        throwError<ProgramError>("const ImageSource& Slice::getImageSource() const",
                                 "This slice has no image source");
    return *source_;
}

unsigned int Slice::getCorrectedWidth() const
{
    const int cols = getImageSource().getCols();
    const float a = calibration_.getAspectRatio();
    if (a <= 1.0f) return cols > 0 ? static_cast<unsigned int>(cols) : 0u;
    return roundedSize(static_cast<float>(cols) / a);
}

unsigned int Slice::getCorrectedHeight() const
{
    const int rows = getImageSource().getRows();
    const float a = calibration_.getAspectRatio();
    if (a <= 1.0f) return roundedSize(static_cast<float>(rows) * a);
    return rows > 0 ? static_cast<unsigned int>(rows) : 0u;
}

void Slice::readImage(Image& image) const
{
    const ImageSource& source = getImageSource();
    ImageReader reader;
    reader.read(image, &source);
    ResizeXForm resize(ResizeXForm::Nearest);
    resize.setSize(static_cast<int>(getCorrectedWidth()), static_cast<int>(getCorrectedHeight()));
    resize.apply(image);
}

} // namespace voxira
