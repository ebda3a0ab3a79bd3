#pragma once

#include <QImage>
#include <QPointer>

#include <memory>
#include <vector>

class QOpenGLContext;
class QOpenGLShaderProgram;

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
    VxItemLayerTexture();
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

    // Whether whole tiles may go as points through a shader program (the default) or all go as
    // textured quads of the fixed pipeline, as where the context has no such program.
    void allowPoints(bool allowed) { pointsAllowed_ = allowed; }
    // Whether the last draw blended its whole tiles as points.
    bool lastDrawUsedPoints() const { return lastDrawUsedPoints_; }

    // The inked tiles of the last layer given to draw(), as rectangles in layer pixels (merged
    // along rows): every pixel of that layer with ink lies in one of them.
    const std::vector<QRect>& lastRuns() const { return runs_; }

private:
    // Fills runs_ with the spans of tiles in each row of tiles that hold a pixel of non-zero
    // alpha.
    void findInkedTiles(const QImage& layer);
    // Drops the texture and the program of the last context without freeing them (that
    // context frees them, or has).
    void forgetContextObjects();
    // The program that draws whole tiles as points, made on first use in the current context;
    // null where the context offers no shaders or too small points.
    QOpenGLShaderProgram* tileProgram();
    // Blends the runs, their whole tiles as points, through the program.
    void drawTiles(QOpenGLShaderProgram& program, int w, int h);
    // Blends the runs as textured quads, with the fixed pipeline.
    void drawRunsTextured(int w, int h);

    QPointer<QOpenGLContext> context_;
    unsigned int texture_ = 0;
    QSize size_;
    std::vector<QRect> runs_;
    std::vector<float> vertices_;
    std::vector<float> quads_;
    std::unique_ptr<QOpenGLShaderProgram> program_;
    bool programFailed_ = false;
    bool pointsAllowed_ = true;
    bool lastDrawUsedPoints_ = false;
};

} // namespace voxira
