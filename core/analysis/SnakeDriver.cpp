#include "core/analysis/SnakeDriver.h"

#include <cmath>

namespace voxira {

namespace {
const int kWindow = 50;
const char* const kConverged = "The snake has converged";
const char* const kNotConverged = "The snake has not converged";

// The paired test of two windows: differences[k] = previous[k] - current[k] on return.
// Converged when the mean difference lies within 1.96 standard errors of zero, or when every
// difference is 0 (the count has not changed over two windows). A first window tested
// against the initial zeros has no spread and an infinite ratio: not converged.
bool hasConverged(Vector<float>& differences, const Vector<float>& current)
{
    double sum = 0;
    for (int k = 0; k < kWindow; ++k) {
        differences[k] = differences[k] - current[k];
        sum += differences[k];
    }
    const float mean = static_cast<float>(sum / kWindow);
    double squares = 0;
    for (int k = 0; k < kWindow; ++k) {
        const double d = static_cast<double>(differences[k]) - mean;
        squares += d * d;
    }
    const double spread = std::sqrt(squares / kWindow / kWindow);
    if (mean == 0.0f && spread == 0.0) return true;
    return std::fabs(mean) / spread < 1.96;
}
} // namespace

template <class T, class U> SnakeDriver<T, U>::~SnakeDriver() = default;

template <class T, class U> void SnakeDriver<T, U>::adaptConfig(SnakeConfig& config)
{
    const float factor = 0.995f;
    float regMin = config.getRegMin();
    float regMax = config.getRegMax();
    float alpha = config.getAlpha();
    const float lowered = regMax * factor;
    if (lowered > 0.5f) {
        regMax = lowered;
        regMin = regMin * factor;
    }
    const float raised = alpha / factor;
    if (raised < 2.0f) alpha = raised;
    config.setRegMin(regMin);
    config.setRegMax(regMax);
    config.setAlpha(alpha);
}

template <class T, class U> bool SnakeDriver<T, U>::run(Snake<T>& snake, int maximum)
{
    SnakeConfig working = *snake.getConfig();
    float referenceAlpha = working.getAlpha();
    Vector<float> current(kWindow);
    Vector<float> previous(kWindow);
    previous.setZeros();

    if (maximum < 0) {
        const PixelMatrix<T>* image = snake.getImage();
        if (!image)
            throwError<UsageError>("bool SnakeDriver<T,T>::run(Snake<T>&,int)",
                                   "The snake has no image.");
        maximum = image->getRows() + image->getCols();
    }
    notifyStarted("Starting snake");
    if (maximum == 0) {
        notifyFinished(kNotConverged);
        return false;
    }

    const unsigned int total = static_cast<unsigned int>(maximum);
    float previousDistance = 0;
    int position = 0;
    for (unsigned int i = 1;; ++i) {
        snake.iterate(1);
        notifyProgressed(i, total);
        if (isCanceled()) return false;

        // Compared in the single precision the previous distance is held in, so that an
        // unchanged distance never counts as growing.
        const float distance = static_cast<float>(snake.getMeanDistance());
        if (i > 1 && snake.getConfig()->isAdaptive() && distance > previousDistance) {
            adaptConfig(working);
            if (std::fabs(referenceAlpha - working.getAlpha()) >= 0.1f) {
                notifyProgressed(std::string("Updating gradient image"));
                snake.setConfig(working, true);
                referenceAlpha = working.getAlpha();
                notifyProgressed(std::string("Gradient image updated"));
            } else {
                snake.setConfig(working, false);
            }
        }
        previousDistance = distance;

        current[position++] = static_cast<float>(snake.getCurve().size());
        if (position == kWindow) {
            if (hasConverged(previous, current)) {
                notifyFinished(kConverged);
                return true;
            }
            previous = current;
            position = 0;
        }
        if (i >= total) {
            notifyFinished(kNotConverged);
            return false;
        }
    }
}

template class SnakeDriver<double, double>;
template class SnakeDriver<float, float>;

} // namespace voxira
