#pragma once

#include "core/foundation/ElementTypes.h"
#include "core/imaging/PixelMatrix.h"

namespace voxira {

// The base of the registrations that compute how a source image must move to lie on a
// target image. The images are neither copied nor owned: the caller keeps them alive.
template <class T> class ImageRegistration {
public:
    ImageRegistration() = default;
    ImageRegistration(const ImageRegistration&) = delete;
    ImageRegistration& operator=(const ImageRegistration&) = delete;
    virtual ~ImageRegistration();

    void setSourceImage(PixelMatrix<T>& image) { source_ = &image; }
    void setTargetImage(PixelMatrix<T>& image) { target_ = &image; }

protected:
    PixelMatrix<T>* source_ = nullptr;
    PixelMatrix<T>* target_ = nullptr;
};

#define VOXIRA_EXTERN_IMAGE_REGISTRATION(T) extern template class ImageRegistration<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_IMAGE_REGISTRATION)
#undef VOXIRA_EXTERN_IMAGE_REGISTRATION

} // namespace voxira
