#pragma once

#include "core/filters/GradientOperator.h"

namespace voxira {

// Deriche's recursive gradient of images: along one axis a derivative filter, along the other
// a smoothing filter, each run over every line as a causal and an anti-causal second-order
// recursion, so that the cost per sample does not depend on the scale. alpha sets the scale: a
// larger alpha gives a narrower filter. The smoothing filter has the gain (1 - e^-alpha)^2 on a
// constant signal. The volume derivatives are not available and throw.
//
// The work vectors of filterLine are shared: one caller at a time. filterPlane runs its lines
// in pieces, each with work vectors of its own.
template <class T> class DericheGradient : public GradientOperator<T> {
public:
    // ValueError unless alpha is positive and finite (the coefficients are 0/0 at 0 and the
    // recursions unstable below).
    explicit DericheGradient(const T alpha);
    ~DericheGradient() override;

    void gradientAlongColumns(PixelMatrix<T>& matrix) override;
    void gradientAlongRows(PixelMatrix<T>& matrix) override;
    void gradient1(PixelMatrix<T>& matrix) override;
    void gradient2(PixelMatrix<T>& matrix) override;
    // ProgramError "Method not available yet"; the volume is not touched.
    void gradient1(VoxelMatrix<T>& volume) override;
    void gradient2(VoxelMatrix<T>& volume) override;
    void gradient3(VoxelMatrix<T>& volume) override;

protected:
    // Filters one line in place with the coefficients a1..a4, the shared b1, b2 and the
    // normalisation c; samples outside the line count as 0 and both recursions start from 0.
    void filterLine(Vector<T>& x, const T a1, const T a2, const T a3, const T a4, const T b1,
                    const T b2, const T c);
    // Every row with the first set and cFirst, then every column with the second set and
    // cSecond.
    void filterPlane(PixelMatrix<T>& m, const T firstA1, const T firstA2, const T firstA3,
                     const T firstA4, const T secondA1, const T secondA2, const T secondA3,
                     const T secondA4, const T b1, const T b2, const T cFirst, const T cSecond);

    T derivativeA1_, derivativeA2_, derivativeA3_, derivativeA4_;
    T smoothingA1_, smoothingA2_, smoothingA3_, smoothingA4_;
    T b1_, b2_;
    T derivativeC_;
    T smoothingC_;
    // Empty between operations; sized to the line length during a pass.
    Vector<T> causal_;
    Vector<T> antiCausal_;
};

#define VOXIRA_EXTERN_DERICHE_GRADIENT(T) extern template class DericheGradient<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_DERICHE_GRADIENT)
#undef VOXIRA_EXTERN_DERICHE_GRADIENT

} // namespace voxira
