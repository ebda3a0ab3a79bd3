/*
 * Widget-free arithmetic for drawing an image: aspect factors shrink one axis, bestFitZoom and
 * snapZoom choose a zoom, chooseCopy picks the reduced copy suiting the on-screen width, and
 * drawParameters turns these into the copy index, its scale to the full image, pixel zooms, the
 * visible window in copy pixels and a level map from black..white to 0..1.
 */
#include "gui/shell/ImageCanvasGeometry.h"

#include <algorithm>
#include <cmath>

namespace voxira::ImageCanvasGeometry {

namespace {

// floor(x + 0.5): halves go up.
int roundHalfUp(double x)
{
    return static_cast<int>(std::floor(x + 0.5));
}

// The narrowest level range that still gives a finite scale.
constexpr float minimumLevelRange = 1.0f / 65536.0f;

} // namespace

QPointF aspectFactors(float aspectRatio)
{
    const float a = std::isfinite(aspectRatio) && aspectRatio > 0 ? aspectRatio : 1.0f;
    // Only one axis shrinks: a = 2 gives (0.5, 1), a = 0.5 gives (1, 0.5).
    return QPointF(std::min(1.0f / a, 1.0f), std::min(a, 1.0f));
}

float bestFitZoom(const QSize& image, const QSize& canvas, float ax, float ay)
{
    // The sides are widened to long long so the cross products below cannot overflow int.
    const long long sw = static_cast<long long>(static_cast<float>(image.width()) * ax);
    const long long sh = static_cast<long long>(static_cast<float>(image.height()) * ay);
    const long long W = canvas.width();
    const long long H = canvas.height();
    if (sw <= 0 || sh <= 0 || W <= 0 || H <= 0) return 1.0f;
    // Cross-multiplying compares shapes without division: a 200 x 100 image in a 500 x 400 canvas
    // gives 80000 > 50000, so the width limits, r = round(50000 / 200) = 250 and the zoom is 250 /
    // 100 = 2.5, a whole 250 pixels high.
    if (sw * H > W * sh) {
        const int r = roundHalfUp(static_cast<double>(W * sh) / static_cast<double>(sw));
        return static_cast<float>(r) / static_cast<float>(sh);
    }
    const int r = roundHalfUp(static_cast<double>(H * sw) / static_cast<double>(sh));
    return static_cast<float>(r) / static_cast<float>(sw);
}

float snapZoom(float z, bool roundUp)
{
    if (roundUp) {
        // Rounding up from z = 0.1 halves 0.25 while the half is still above z: 0.125 stays, since
        // 0.0625 is below 0.1.
        if (z >= 0.5f) return std::ceil(z);
        if (z >= 0.25f) return 0.5f;
        float step = 0.25f;
        while (step / 2 > z)
            step /= 2;
        return step;
    }
    if (z > 1.0f) return std::floor(z);
    if (z == 1.0f) return 1.0f;
    float step = 0.5f;
    // z = 0.3 stops at 0.25; for a zero or negative z the halving ends when the step underflows to
    // 0, which is returned.
    while (step > z && step > 0)
        step /= 2;
    return step;
}

int chooseCopy(const std::vector<int>& widths, int width)
{
    std::size_t i = 0;
    // Widths 1024, 512, 256 and a request of 300: 512 is wider, so i becomes 1; 256 is not, so
    // copy 1 is chosen.
    while (i + 1 < widths.size() && widths[i + 1] > width)
        ++i;
    return static_cast<int>(i);
}

DrawParameters drawParameters(const DrawInput& in)
{
    DrawParameters p;
    // No copies or an empty full size returns the defaults, whose draw is false.
    if (in.copies.empty() || in.full.width() <= 0 || in.full.height() <= 0) return p;
    std::vector<int> widths;
    for (const QSize& s : in.copies)
        widths.push_back(s.width());
    // The full image's width on screen at this zoom decides which copy is drawn.
    const int requested = roundHalfUp(static_cast<double>(in.zoom) * in.full.width());
    p.copy = chooseCopy(widths, requested);
    const QSize copy = in.copies[static_cast<std::size_t>(p.copy)];
    if (copy.width() <= 0 || copy.height() <= 0) return p;
    p.sx = static_cast<float>(copy.width()) / static_cast<float>(in.full.width());
    p.sy = static_cast<float>(copy.height()) / static_cast<float>(in.full.height());
    // A copy pixel is zoomed by the screen zoom over the copy's reduction: a 1024-wide image at
    // zoom 0.5 drawn from its 512-wide copy (sx = 0.5) needs pixel zoom 1; the vertical one
    // carries a minus sign.
    p.pixelZoomX = in.zoom * in.ax / p.sx;
    p.pixelZoomY = -(in.zoom * in.ay) / p.sy;
    // Origin and visible size are in full-image pixels and are scaled into copy pixels; the start
    // is clamped into the copy.
    p.skipPixels =
        std::clamp(static_cast<int>(static_cast<float>(in.origin.x()) * p.sx), 0, copy.width());
    p.skipRows =
        std::clamp(static_cast<int>(static_cast<float>(in.origin.y()) * p.sy), 0, copy.height());
    // Never past the copy's last column or row, whatever the rounding.
    p.cols = std::min(static_cast<int>(static_cast<float>(in.visible.width()) * p.sx),
                      copy.width() - p.skipPixels);
    p.rows = std::min(static_cast<int>(static_cast<float>(in.visible.height()) * p.sy),
                      copy.height() - p.skipRows);
    // Maps black to 0 and white to 1: black 0.2 and white 0.6 give range 0.4, scale 2.5 and bias
    // -0.5, so 0.6 * 2.5 - 0.5 = 1; a white not above black falls back to the minimum range.
    const float range = std::max(in.white - in.black, minimumLevelRange);
    p.scale = 1.0f / range;
    p.bias = -in.black / range;
    p.draw = p.cols > 0 && p.rows > 0;
    return p;
}

} // namespace voxira::ImageCanvasGeometry
