#include "core/analysis/FourierTransform.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <tuple>

#include "core/foundation/Exception.h"

namespace voxira {

namespace {

const char* const forwardWhere = "void FourierTransform<T>::computeForward(...) const";
const char* const backwardWhere = "void FourierTransform<T>::computeBackward(...) const";
const char* const powerWhere = "void FourierTransform<T>::powerSpectrum(...) const";
const char* const phaseWhere = "void FourierTransform<T>::phaseAngle(...) const";
const char* const shiftWhere = "void FourierTransform<T>::shift(...) const";
const char* const ishiftWhere = "void FourierTransform<T>::ishift(...) const";
const char* const computeWhere = "void FourierTransform<T>::compute(...) const";
const char* const differentSizes = "Real and imaginary parts have different sizes";

// Only the execution of a plan is thread-safe in FFTW: planning and destroying plans share one
// lock across the three precisions.
std::mutex& fftwLock()
{
    static std::mutex lock;
    return lock;
}

// The FFTW interface of each precision.
template <class T> struct Fftw;

#define VOXIRA_FFTW_INTERFACE(T, prefix)                                                           \
    template <> struct Fftw<T> {                                                                   \
        using Complex = prefix##_complex;                                                          \
        using Plan = prefix##_plan;                                                                \
        static Complex* allocate(std::size_t n)                                                    \
        {                                                                                          \
            return static_cast<Complex*>(prefix##_malloc(n * sizeof(Complex)));                    \
        }                                                                                          \
        static void release(Complex* data) { prefix##_free(data); }                                \
        static Plan plan(int n, Complex* data, int sign)                                           \
        {                                                                                          \
            return prefix##_plan_dft_1d(n, data, data, sign, FFTW_ESTIMATE);                       \
        }                                                                                          \
        static Plan plan(int rows, int columns, Complex* data, int sign)                           \
        {                                                                                          \
            return prefix##_plan_dft_2d(rows, columns, data, data, sign, FFTW_ESTIMATE);           \
        }                                                                                          \
        static void execute(Plan plan, Complex* data) { prefix##_execute_dft(plan, data, data); }  \
        static void destroy(Plan plan) { prefix##_destroy_plan(plan); }                            \
    };

VOXIRA_FFTW_INTERFACE(float, fftwf)
VOXIRA_FFTW_INTERFACE(double, fftw)
VOXIRA_FFTW_INTERFACE(long double, fftwl)
#undef VOXIRA_FFTW_INTERFACE

// The number of complex values of a shape; rows 0 stands for a sequence.
inline std::size_t elementCount(int rows, int columns)
{
    return static_cast<std::size_t>(rows == 0 ? 1 : rows) * static_cast<std::size_t>(columns);
}

// One in-place plan, destroyed under the FFTW lock when its last user lets it go.
template <class T> class Plan {
public:
    using F = Fftw<T>;

    explicit Plan(typename F::Plan plan) : plan_(plan) {}
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;
    ~Plan()
    {
        std::lock_guard<std::mutex> guard(fftwLock());
        F::destroy(plan_);
    }

    // Through the new-array interface: data must be aligned as the planner's array was.
    void execute(typename F::Complex* data) const { F::execute(plan_, data); }

private:
    typename F::Plan plan_;
};

// The plans made so far, by shape (rows 0 for a sequence) and direction. Planning is far
// slower than a short transform, and curves of a few hundred vertices are transformed by the
// thousand. The cache is bounded: curves of many lengths would otherwise keep a plan each.
template <class T> class PlanCache {
public:
    using F = Fftw<T>;

    static std::shared_ptr<const Plan<T>> get(int rows, int columns, int sign)
    {
        static PlanCache cache;
        return cache.find(rows, columns, sign);
    }

private:
    static constexpr std::size_t capacity = 64;
    using Key = std::tuple<int, int, int>;

    // The lock exists before the cache and so outlives it.
    PlanCache() { fftwLock(); }

    std::shared_ptr<const Plan<T>> find(int rows, int columns, int sign)
    {
        const Key key{rows, columns, sign};
        // Plans that leave the cache are destroyed here, after the lock is released.
        std::map<Key, std::shared_ptr<const Plan<T>>> retired;
        std::lock_guard<std::mutex> guard(fftwLock());
        auto found = plans_.find(key);
        if (found != plans_.end()) return found->second;
        // With FFTW_ESTIMATE the planner leaves the array alone but reads its alignment.
        typename F::Complex* data = F::allocate(elementCount(rows, columns));
        if (data == nullptr) throw std::bad_alloc();
        typename F::Plan made = rows == 0 ? F::plan(columns, data, sign)
                                          : F::plan(rows, columns, data, sign);
        F::release(data);
        if (made == nullptr) throwError<ProgramError>(computeWhere, "FFTW made no plan");
        auto plan = std::make_shared<const Plan<T>>(made);
        if (plans_.size() >= capacity) retired.swap(plans_);
        plans_.emplace(key, plan);
        return plan;
    }

    std::map<Key, std::shared_ptr<const Plan<T>>> plans_;
};

// An aligned interleaved array of complex values (real part first) with the cached plan of
// its shape; the transform runs outside the lock.
template <class T> class PlannedArray {
public:
    using F = Fftw<T>;

    // A one-dimensional plan of n > 0 values.
    PlannedArray(int n, int sign) : PlannedArray(0, n, sign) {}
    // A two-dimensional plan of rows x columns values, both positive, in row-major order; rows 0
    // stands for a sequence.
    PlannedArray(int rows, int columns, int sign) : plan_(PlanCache<T>::get(rows, columns, sign))
    {
        // Outside the lock, so not FFTW's allocator; 64-byte alignment is at least the
        // planner's, as the new-array interface requires.
        const std::size_t bytes = elementCount(rows, columns) * sizeof(typename F::Complex);
        data_ = static_cast<typename F::Complex*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64));
        if (data_ == nullptr) throw std::bad_alloc();
    }
    PlannedArray(const PlannedArray&) = delete;
    PlannedArray& operator=(const PlannedArray&) = delete;
    ~PlannedArray() { std::free(data_); }

    void execute() { plan_->execute(data_); }
    T& re(std::size_t k) { return data_[k][0]; }
    T& im(std::size_t k) { return data_[k][1]; }

private:
    std::shared_ptr<const Plan<T>> plan_;
    typename F::Complex* data_ = nullptr;
};

template <class T> bool sameShape(const Matrix<T>& a, const Matrix<T>& b)
{
    return a.getRows() == b.getRows() && a.getCols() == b.getCols();
}

// out takes re's size and out[k] = f(re[k], im[k]); the sizes are checked first.
template <class T, class F>
void elementwise(Vector<T>& out, const Vector<T>& re, const Vector<T>& im, const char* where, F f)
{
    if (re.getSize() != im.getSize()) throwError<SizeError>(where, differentSizes);
    const int n = re.getSize();
    out.setSize(n);
    for (int k = 0; k < n; ++k)
        out[k] = f(re[k], im[k]);
}

template <class T, class F>
void elementwise(Matrix<T>& out, const Matrix<T>& re, const Matrix<T>& im, const char* where, F f)
{
    if (!sameShape(re, im)) throwError<SizeError>(where, differentSizes);
    const int rows = re.getRows();
    const int columns = re.getCols();
    out.setSize(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            out(r, c) = f(re(r, c), im(r, c));
}

// The centred reordering of one vector pair; centre false undoes it.
template <class T> void reorder(Vector<T>& re, Vector<T>& im, bool centre)
{
    const int n = re.getSize();
    const int h = n / 2;
    const int c = n - h;
    for (T* v : {re.getData(), im.getData()}) {
        for (int i = 0; i < h; ++i)
            std::swap(v[i], v[i + c]);
        if (n % 2 == 0) continue;
        // The middle element goes to the end (centre) or to the front (undo).
        if (centre)
            std::rotate(v + h, v + h + 1, v + n);
        else
            std::rotate(v, v + h, v + h + 1);
    }
}

// The same for a matrix pair: the rows by the vector rule, exchanged by storage, and every
// row as a vector pair.
template <class T> void reorder(Matrix<T>& re, Matrix<T>& im, bool centre)
{
    const int n = re.getRows();
    if (n < 1) return;
    const int h = n / 2;
    const int c = n - h;
    auto exchange = [&](int a, int b) {
        re[a].swap(re[b]);
        im[a].swap(im[b]);
    };
    for (int i = 0; i < h; ++i) {
        exchange(i, i + c);
        reorder(re[i], im[i], centre);
        reorder(re[i + c], im[i + c], centre);
    }
    if (n % 2 == 0) return;
    reorder(re[h], im[h], centre);
    if (centre)
        for (int r = h; r < n - 1; ++r)
            exchange(r, r + 1);
    else
        for (int r = h; r > 0; --r)
            exchange(r, r - 1);
}

} // namespace

template <class T> void FourierTransform<T>::compute(Vector<T>& re, Vector<T>& im, int sign) const
{
    const int n = re.getSize();
    // FFTW plans only positive sizes.
    if (n < 1) return;
    PlannedArray<T> work(n, sign);
    for (int j = 0; j < n; ++j) {
        work.re(j) = re[j];
        work.im(j) = im[j];
    }
    work.execute();
    for (int j = 0; j < n; ++j) {
        re[j] = work.re(j);
        im[j] = work.im(j);
    }
}

template <class T> void FourierTransform<T>::compute(Matrix<T>& re, Matrix<T>& im, int sign) const
{
    const int rows = re.getRows();
    const int columns = re.getCols();
    if (rows < 1 || columns < 1) return;
    PlannedArray<T> work(rows, columns, sign);
    for (int r = 0; r < rows; ++r) {
        const T* a = re[r].getData();
        const T* b = im[r].getData();
        const std::size_t base = static_cast<std::size_t>(r) * columns;
        for (int c = 0; c < columns; ++c) {
            work.re(base + c) = a[c];
            work.im(base + c) = b[c];
        }
    }
    work.execute();
    for (int r = 0; r < rows; ++r) {
        T* a = re[r].getData();
        T* b = im[r].getData();
        const std::size_t base = static_cast<std::size_t>(r) * columns;
        for (int c = 0; c < columns; ++c) {
            a[c] = work.re(base + c);
            b[c] = work.im(base + c);
        }
    }
}

template <class T> void FourierTransform<T>::computeForward(Vector<T>& re, Vector<T>& im) const
{
    if (re.getSize() != im.getSize()) throwError<SizeError>(forwardWhere, differentSizes);
    compute(re, im, FFTW_FORWARD);
}

template <class T> void FourierTransform<T>::computeForward(Matrix<T>& re, Matrix<T>& im) const
{
    if (!sameShape(re, im)) throwError<SizeError>(forwardWhere, differentSizes);
    compute(re, im, FFTW_FORWARD);
}

template <class T> void FourierTransform<T>::computeBackward(Vector<T>& re, Vector<T>& im) const
{
    if (re.getSize() != im.getSize()) throwError<SizeError>(backwardWhere, differentSizes);
    compute(re, im, FFTW_BACKWARD);
}

template <class T> void FourierTransform<T>::computeBackward(Matrix<T>& re, Matrix<T>& im) const
{
    if (!sameShape(re, im)) throwError<SizeError>(backwardWhere, differentSizes);
    compute(re, im, FFTW_BACKWARD);
}

template <class T>
void FourierTransform<T>::powerSpectrum(Vector<T>& power, const Vector<T>& re,
                                        const Vector<T>& im) const
{
    elementwise(power, re, im, powerWhere, [](T a, T b) { return a * a + b * b; });
}

template <class T>
void FourierTransform<T>::powerSpectrum(Matrix<T>& power, const Matrix<T>& re,
                                        const Matrix<T>& im) const
{
    elementwise(power, re, im, powerWhere, [](T a, T b) { return a * a + b * b; });
}

template <class T>
void FourierTransform<T>::phaseAngle(Vector<T>& phase, const Vector<T>& re,
                                     const Vector<T>& im) const
{
    elementwise(phase, re, im, phaseWhere, [](T a, T b) { return std::atan2(b, a); });
}

template <class T>
void FourierTransform<T>::phaseAngle(Matrix<T>& phase, const Matrix<T>& re,
                                     const Matrix<T>& im) const
{
    elementwise(phase, re, im, phaseWhere, [](T a, T b) { return std::atan2(b, a); });
}

template <class T> void FourierTransform<T>::shift(Vector<T>& re, Vector<T>& im) const
{
    if (re.getSize() != im.getSize()) throwError<SizeError>(shiftWhere, differentSizes);
    reorder(re, im, true);
}

template <class T> void FourierTransform<T>::shift(Matrix<T>& re, Matrix<T>& im) const
{
    if (!sameShape(re, im)) throwError<SizeError>(shiftWhere, differentSizes);
    reorder(re, im, true);
}

template <class T> void FourierTransform<T>::ishift(Vector<T>& re, Vector<T>& im) const
{
    if (re.getSize() != im.getSize()) throwError<SizeError>(ishiftWhere, differentSizes);
    reorder(re, im, false);
}

template <class T> void FourierTransform<T>::ishift(Matrix<T>& re, Matrix<T>& im) const
{
    if (!sameShape(re, im)) throwError<SizeError>(ishiftWhere, differentSizes);
    reorder(re, im, false);
}

template class FourierTransform<float>;
template class FourierTransform<double>;
template class FourierTransform<long double>;

} // namespace voxira
