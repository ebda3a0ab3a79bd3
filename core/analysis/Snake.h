#pragma once

#include <memory>

#include "core/foundation/Vector.h"
#include "core/geometry/Curve.h"
#include "core/geometry/Vertices.h"
#include "core/imaging/PixelMatrix.h"
#include "core/stack/SnakeConfig.h"

namespace voxira {

// An active contour that moves towards the edges of an image. Each step looks along every
// vertex normal, both ways, for the nearest pixel of the edge map that reaches the threshold
// and moves half a unit towards it, smooths the contour by one implicit step of a weighted
// membrane (a cyclic tridiagonal solve per coordinate), and resamples it to about one vertex
// per pixel of length. Coordinate 0 of a vertex is the column (x), coordinate 1 the row (y);
// further coordinates are carried along.
//
// The edge map is the Deriche gradient magnitude of the image thinned by non-maximum
// suppression, built by init and rebuilt by setConfig when alpha changes.
template <class T> class Snake {
public:
    Snake();
    Snake(const Snake&) = delete;
    Snake& operator=(const Snake&) = delete;
    ~Snake();

    // Not owned; nothing is recomputed.
    void setImage(PixelMatrix<T>* image);
    // Copies the parameters into the snake's own plain configuration. With an image set,
    // rebuild true and an alpha that differs in single precision (NaN differs), rebuilds the
    // edge map.
    void setConfig(const SnakeConfig& config, bool rebuild);
    // Copies the contour onto storage of its own, so the caller's vertices never move.
    void setCurve(const Curve<T>& curve);
    // Builds the edge map and resamples the contour. UsageError without an image or a contour;
    // SizeError when the contour is shorter than 3 pixels.
    void init();
    // n steps; UsageError for a negative n.
    void iterate(int n);
    // UsageError before init; SizeError "The snake has collapsed." when the resampled contour
    // would have fewer than 3 vertices (the contour then holds the deformed vertices).
    void step();

    SnakeConfig* getConfig() { return config_.get(); }
    PixelMatrix<T>* getImage() { return image_; }
    PixelMatrix<T>* getGradientImage() { return gradientImage_.get(); }
    Curve<T>& getCurve() { return curve_; }
    // The mean, over the vertices, of the search steps to the edge found in the last step.
    T getMeanDistance() const { return meanDistance_; }

protected:
    // The steps of an iteration, in this order: computeDisplacements, resetWeights, deform,
    // resampleCurve.
    void computeGradientImage();
    void computeDisplacements();
    // direction holds the vertex's unit normal on entry and its displacement on return; the
    // distance to the edge found, in search steps, is added to the mean distance.
    void edgeDisplacement(const Vector<T>& vertex, Vector<T>& direction);
    void resetWeights();
    void deform();
    void resampleCurve();
    void resizeWeights();

    std::unique_ptr<SnakeConfig> config_;
    PixelMatrix<T>* image_ = nullptr;
    std::unique_ptr<PixelMatrix<T>> gradientImage_;
    Curve<T> curve_;
    // Per vertex the unit normal, then the displacement chosen.
    Vertices<T> displacements_;
    // Weight k belongs to the edge from vertex k - 1 to vertex k (weight 0 to the closing edge).
    Vector<T> weights_;
    T meanDistance_ = T(0);

private:
    // Steps along the direction from the vertex: the number of steps to the first pixel that
    // reaches the threshold, or range when there is none or the walk leaves the edge map.
    int searchSteps(T x, T y, T dx, T dy, int first, int range, float threshold) const;
};

extern template class Snake<double>;
extern template class Snake<float>;

} // namespace voxira
