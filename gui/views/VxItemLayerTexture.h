#pragma once

#include <QImage>
#include <QPointer>

#include <vector>

class QOpenGLContext;

namespace voxira {

// The item layer of a slice canvas composited with OpenGL: the layer's pixels are copied into
// one texture kept from frame to frame, and only the tiles of the layer that hold some ink are
// blended over the frame (premultiplied "over"). Software OpenGL spends its time per blended
// pixel, and the items usually cover a small part of the view.
//
// The texture belongs to the context current at the first draw; release() frees it while that
// context is current, and a new context (the widget moved to another window) gets its own.
class VxItemLayerTexture {
public:
    VxItemLayerTexture() = default;
    VxItemLayerTexture(const VxItemLayerTexture&) = delete;
    VxItemLayerTexture& operator=(const VxItemLayerTexture&) = delete;
    // Frees the texture when its context is current; otherwise the context frees it with itself.
    ~VxItemLayerTexture();

    // Side of the square tiles, in layer pixels, that are blended or skipped whole.
    static constexpr int tileSide = 8;

    // Blends layer (Format_ARGB32_Premultiplied, one texel per device pixel) over the current
    // context's frame buffer, its top-left corner at the frame's top-left. Sets the viewport to
    // the layer's size; leaves texturing, blending and the client arrays off.
    void draw(const QImage& layer);

    // Frees the texture; call with its context current.
    void release();

    // The inked tiles of the last layer given to draw(), as rectangles in layer pixels (merged
    // along rows): every pixel of that layer with ink lies in one of them.
    const std::vector<QRect>& lastRuns() const { return runs_; }

private:
    // Fills runs_ with the spans of tiles in each row of tiles that hold a pixel of non-zero
    // alpha.
    void findInkedTiles(const QImage& layer);

    QPointer<QOpenGLContext> context_;
    unsigned int texture_ = 0;
    QSize size_;
    std::vector<QRect> runs_;
    std::vector<float> vertices_;
};

} // namespace voxira
