/*
 * Each operation hands its work to the shared extreme-value passes with the Smaller comparison.
 * Both apply methods return first for a radius below 1, then take the masked path only if the mask
 * of their own dimension is set. The 2-D masked path checks the mask before its plane pass. Both
 * 3-D paths go through extremeVolume, which gets the mask pointer (nullptr when unmasked) and this
 * filter. The line filters pass the radius and the method's signature as the text for error
 * messages.
 */
#include "core/filters/MinFilter.h"

#include "core/filters/ExtremeFilterPasses.h"

namespace voxira {

template <class T> MinFilter<T>::MinFilter() = default;

template <class T> MinFilter<T>::~MinFilter() = default;

template <class T> void MinFilter<T>::apply(PixelMatrix<T>& image)
{
    if (getRadius() <= 0) return;
    // The base is named because both mask bases declare getMask, so an unqualified call would be
    // ambiguous.
    if (const PixelMatrix<T>* mask = MaskPixelMatrixProcessing<T>::getMask())
        applyMasked(image, *mask);
    else
        detail::extremePlane<detail::Smaller>(image, getRadius());
}

template <class T> void MinFilter<T>::apply(VoxelMatrix<T>& volume)
{
    if (getRadius() <= 0) return;
    if (const VoxelMatrix<T>* mask = MaskVoxelMatrixProcessing<T>::getMask())
        applyMasked(volume, *mask);
    else
        detail::extremeVolume<detail::Smaller>(volume, nullptr, getRadius(), *this);
}

template <class T> void MinFilter<T>::applyMasked(PixelMatrix<T>& image, const PixelMatrix<T>& mask)
{
    detail::checkMask(image, mask, "void MinFilter<T>::apply(PixelMatrix<T>&)");
    detail::maskedExtremePlane<detail::Smaller>(image, mask, getRadius());
}

template <class T>
void MinFilter<T>::applyMasked(VoxelMatrix<T>& volume, const VoxelMatrix<T>& mask)
{
    detail::checkMask(volume, mask, "void MinFilter<T>::apply(VoxelMatrix<T>&)");
    detail::extremeVolume<detail::Smaller>(volume, &mask, getRadius(), *this);
}

template <class T> void MinFilter<T>::filterLine(const Vector<T>& line, Vector<T>& result) const
{
    detail::filterLineChecked<detail::Smaller>(
        line, result, nullptr, getRadius(),
        "void MinFilter<T>::filterLine(const Vector<T>&,Vector<T>&) const");
}

template <class T>
void MinFilter<T>::filterLineMasked(const Vector<T>& line, Vector<T>& result,
                                    const Vector<T>& mask) const
{
    detail::filterLineChecked<detail::Smaller>(
        line, result, &mask, getRadius(),
        "void MinFilter<T>::filterLineMasked(const Vector<T>&,Vector<T>&,const Vector<T>&) const");
}

// With the extern declarations in the header, other files use these instantiations rather than
// making their own.
#define VOXIRA_INSTANTIATE_MIN_FILTER(T) template class MinFilter<T>;
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_INSTANTIATE_MIN_FILTER)
#undef VOXIRA_INSTANTIATE_MIN_FILTER

} // namespace voxira
