#pragma once

#include "core/foundation/Vector.h"
#include "core/linalg/Matrix.h"

namespace voxira {

// Discrete Fourier transforms of complex sequences (a pair of vectors) and complex arrays (a
// pair of matrices, rows as the slower dimension), through FFTW in the precision of T, with
// the power spectrum, the phase angle and the reordering that centres the zero frequency.
//
// Neither direction scales: a forward then a backward transform multiplies by the number of
// values. Every operation first checks that the real and imaginary parts have the same size
// and throws SizeError otherwise, before anything changes. A pair without values is left as
// it is. No state: one object may serve any number of calls, from any thread.
template <class T> class FourierTransform {
public:
    FourierTransform() = default;
    ~FourierTransform() = default;

    // X[k] = sum over j of x[j] e^(-2 pi i jk / n), in place.
    void computeForward(Vector<T>& re, Vector<T>& im) const;
    void computeForward(Matrix<T>& re, Matrix<T>& im) const;
    // x[j] = sum over k of X[k] e^(+2 pi i jk / n), in place.
    void computeBackward(Vector<T>& re, Vector<T>& im) const;
    void computeBackward(Matrix<T>& re, Matrix<T>& im) const;

    // power takes re's size and power[k] = re[k]^2 + im[k]^2.
    void powerSpectrum(Vector<T>& power, const Vector<T>& re, const Vector<T>& im) const;
    void powerSpectrum(Matrix<T>& power, const Matrix<T>& re, const Matrix<T>& im) const;
    // phase takes re's size and phase[k] = atan2(im[k], re[k]), in [-pi, pi].
    void phaseAngle(Vector<T>& phase, const Vector<T>& re, const Vector<T>& im) const;
    void phaseAngle(Matrix<T>& phase, const Matrix<T>& re, const Matrix<T>& im) const;

    // Moves the zero-frequency term from index 0 to index floor(n / 2): out[k] =
    // in[(k + ceil(n / 2)) mod n]; matrices reorder their rows and every row alike.
    void shift(Vector<T>& re, Vector<T>& im) const;
    void shift(Matrix<T>& re, Matrix<T>& im) const;
    // Undoes shift: out[k] = in[(k + floor(n / 2)) mod n].
    void ishift(Vector<T>& re, Vector<T>& im) const;
    void ishift(Matrix<T>& re, Matrix<T>& im) const;

private:
    // The transform with sign -1 (forward) or +1 (backward); sizes are taken from re.
    void compute(Vector<T>& re, Vector<T>& im, int sign) const;
    void compute(Matrix<T>& re, Matrix<T>& im, int sign) const;
};

extern template class FourierTransform<float>;
extern template class FourierTransform<double>;
extern template class FourierTransform<long double>;

} // namespace voxira
