#pragma once

#include <QPoint>
#include <QSize>

#include <vector>

namespace voxira {

// The arithmetic of an image canvas, apart from any widget: aspect factors, best-fit and
// stepped zooms, the copy to draw and the pixel transfer that draws it.
namespace ImageCanvasGeometry {

// (min(1 / a, 1), min(a, 1)) for the pixel aspect ratio a (height over width); an aspect
// ratio that is not finite and positive counts as 1.
QPointF aspectFactors(float aspectRatio);

// The zoom that fits an image of w x h (after the aspect factors) into the canvas so that the
// side not filling it is a whole number of screen pixels long; 1 for an empty image or canvas.
float bestFitZoom(const QSize& image, const QSize& canvas, float ax, float ay);

// The zoom step taken when best fit is left: rounding up gives ceil(z) from 0.5 on, 0.5 from
// 0.25 on, and below that the smallest of 0.25, 0.125, ... above z; rounding down gives
// floor(z) above 1 and the largest of 1, 0.5, 0.25, ... not above z.
float snapZoom(float zoom, bool roundUp);

// Index of the smallest of the widths (largest first) still wider than the width: move on
// while the next one is wider. 0 for a single or no width.
int chooseCopy(const std::vector<int>& widths, int width);

// What drawing one image needs.
struct DrawInput {
    std::vector<QSize> copies; // the full (first) image and its reduced copies
    QSize full;                // the size the proxy reports
    float zoom = 1;
    float ax = 1, ay = 1;
    QPoint origin;
    QSize visible;
    float black = 0, white = 1;
};

struct DrawParameters {
    bool draw = false; // false: nothing to draw (no copy, or a zero side)
    int copy = 0;
    float sx = 1, sy = 1;
    float pixelZoomX = 1, pixelZoomY = -1;
    int skipPixels = 0, skipRows = 0;
    int cols = 0, rows = 0; // the drawn part of the copy, never beyond it
    float scale = 1, bias = 0;
};

DrawParameters drawParameters(const DrawInput& input);

} // namespace ImageCanvasGeometry

} // namespace voxira
