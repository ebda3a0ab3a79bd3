/*
 * Applies a maximum filter of the set radius to a plane or a volume in place, through the shared
 * passes of ExtremeFilterPasses with the Larger comparison. Each apply picks the masked pass when
 * a mask is set and the plain pass otherwise; filterLine and filterLineMasked run the same pass on
 * one line.
 */
#include "core/filters/MaxFilter.h"

#include "core/filters/ExtremeFilterPasses.h"

namespace voxira {

template <class T> MaxFilter<T>::MaxFilter() = default;

template <class T> MaxFilter<T>::~MaxFilter() = default;

template <class T> void MaxFilter<T>::apply(PixelMatrix<T>& image)
{
    // A radius of zero or below leaves the image unchanged, before any mask is looked at.
    if (getRadius() <= 0) return;
    if (const PixelMatrix<T>* mask = MaskPixelMatrixProcessing<T>::getMask())
        applyMasked(image, *mask);
    else
        detail::extremePlane<detail::Larger>(image, getRadius());
}

template <class T> void MaxFilter<T>::apply(VoxelMatrix<T>& volume)
{
    if (getRadius() <= 0) return;
    if (const VoxelMatrix<T>* mask = MaskVoxelMatrixProcessing<T>::getMask())
        applyMasked(volume, *mask);
    else
        detail::extremeVolume<detail::Larger>(volume, nullptr, getRadius(), *this);
}

template <class T> void MaxFilter<T>::applyMasked(PixelMatrix<T>& image, const PixelMatrix<T>& mask)
{
    // The mask is checked against the image before filtering; the message names the public apply.
    detail::checkMask(image, mask, "void MaxFilter<T>::apply(PixelMatrix<T>&)");
    detail::maskedExtremePlane<detail::Larger>(image, mask, getRadius());
}

template <class T>
void MaxFilter<T>::applyMasked(VoxelMatrix<T>& volume, const VoxelMatrix<T>& mask)
{
    detail::checkMask(volume, mask, "void MaxFilter<T>::apply(VoxelMatrix<T>&)");
    detail::extremeVolume<detail::Larger>(volume, &mask, getRadius(), *this);
}

template <class T> void MaxFilter<T>::filterLine(const Vector<T>& line, Vector<T>& result) const
{
    detail::filterLineChecked<detail::Larger>(
        line, result, nullptr, getRadius(),
        "void MaxFilter<T>::filterLine(const Vector<T>&,Vector<T>&) const");
}

template <class T>
void MaxFilter<T>::filterLineMasked(const Vector<T>& line, Vector<T>& result,
                                    const Vector<T>& mask) const
{
    detail::filterLineChecked<detail::Larger>(
        line, result, &mask, getRadius(),
        "void MaxFilter<T>::filterLineMasked(const Vector<T>&,Vector<T>&,const Vector<T>&) const");
}

#define VOXIRA_INSTANTIATE_MAX_FILTER(T) template class MaxFilter<T>;
// Instantiated for every processing type, not only the float types.
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_INSTANTIATE_MAX_FILTER)
#undef VOXIRA_INSTANTIATE_MAX_FILTER

} // namespace voxira
