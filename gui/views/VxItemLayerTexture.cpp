/*
 * Composites an item layer image over the current OpenGL frame. draw first scans the layer for
 * tiles of tileSide pixels that hold any non-zero pixel and merges them into runs, one list per
 * row of tiles. It then uploads only the bands covering those runs into one texture, kept for the
 * current context. Finally it blends the runs: whole tiles go as square points through a shader
 * when allowed and available, otherwise everything goes as textured quads of the fixed pipeline.
 * The texture name, its size and the program belong to context_. A draw in another context forgets
 * them, and release deletes the texture only while context_ is current.
 */
#include "gui/views/VxItemLayerTexture.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>

#ifndef GL_CLAMP_TO_EDGE
// Fallback values for enums of later OpenGL versions, for a gl.h that does not define them.
#define GL_CLAMP_TO_EDGE 0x812F
#endif
#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif
#ifndef GL_UNSIGNED_INT_8_8_8_8_REV
#define GL_UNSIGNED_INT_8_8_8_8_REV 0x8367
#endif

namespace voxira {

VxItemLayerTexture::VxItemLayerTexture() = default;

VxItemLayerTexture::~VxItemLayerTexture()
{
    release();
}

void VxItemLayerTexture::release()
{
    // glDeleteTextures acts on the current context, so it is called only when that context is the
    // texture's own; otherwise the name is just forgotten.
    if (texture_ != 0 && context_ && QOpenGLContext::currentContext() == context_) {
        const GLuint name = texture_;
        glDeleteTextures(1, &name);
    }
    forgetContextObjects();
    context_.clear();
}

void VxItemLayerTexture::forgetContextObjects()
{
    texture_ = 0;
    size_ = QSize();
    program_.reset();
    // Cleared so that the next context gets its own attempt at building the program.
    programFailed_ = false;
}

void VxItemLayerTexture::findInkedTiles(const QImage& layer)
{
    runs_.clear();
    const int w = layer.width(), h = layer.height();
    // Rounded up: a layer 20 pixels wide with tileSide 8 has 3 tile columns, the last one 4 pixels
    // wide.
    const int columns = (w + tileSide - 1) / tileSide;
    std::vector<unsigned char> inked(static_cast<std::size_t>(columns));
    for (int top = 0; top < h; top += tileSide) {
        const int bottom = std::min(top + tileSide, h);
        // inked holds one flag per tile column for the current row of tiles only, so it restarts
        // at zero for each band of tileSide lines.
        std::fill(inked.begin(), inked.end(), 0);
        for (int y = top; y < bottom; ++y) {
            // Premultiplied: a pixel without ink is 0 in every channel.
            const auto* line = reinterpret_cast<const std::uint32_t*>(layer.constScanLine(y));
            for (int c = 0; c < columns; ++c) {
                // A tile already found inked needs no more of its lines scanned.
                if (inked[static_cast<std::size_t>(c)]) continue;
                const int x0 = c * tileSide, x1 = std::min(x0 + tileSide, w);
                std::uint32_t any = 0;
                for (int x = x0; x < x1; ++x)
                    any |= line[x];
                // The OR of all 32-bit pixels in the tile's part of the line: any set bit marks
                // ink, so no per-channel test is needed.
                inked[static_cast<std::size_t>(c)] = any != 0;
            }
        }
        // Merges each stretch of adjacent inked tiles into one rectangle. For example, flags
        // 0,1,1,0,1 give one run over columns 1 to 2 and one over column 4.
        for (int c = 0; c < columns;) {
            if (!inked[static_cast<std::size_t>(c)]) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < columns && inked[static_cast<std::size_t>(c)])
                ++c;
            // The right edge is cut to the layer width, so a run never passes the image. QRect
            // built from two corners is inclusive, hence the minus one.
            const int x0 = first * tileSide, x1 = std::min(c * tileSide, w);
            runs_.emplace_back(QPoint(x0, top), QPoint(x1 - 1, bottom - 1));
        }
    }
}

void VxItemLayerTexture::draw(const QImage& layer)
{
    // Any other format leaves no runs, so lastRuns() reports no ink.
    if (layer.isNull() || layer.format() != QImage::Format_ARGB32_Premultiplied) {
        runs_.clear();
        return;
    }
    // Found even without a context, so that the runs always cover the layer's ink.
    findInkedTiles(layer);
    // Reset before the early returns, so a draw that blends nothing reports no points.
    lastDrawUsedPoints_ = false;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    // Nothing is blended without a context or without ink; the texture keeps its old contents.
    if (!context || runs_.empty()) return;

    QOpenGLFunctions* f = context->functions();
    if (context != context_) {
        // A texture of another context is gone with it, or belongs to it.
        forgetContextObjects();
        context_ = context;
    }
    const int w = layer.width(), h = layer.height();
    // One texture name per context, generated on the first draw that has ink.
    if (texture_ == 0) {
        GLuint name = 0;
        glGenTextures(1, &name);
        texture_ = name;
    }
    // Unbinds any program, vertex buffer and unpack buffer left by other drawing. With an unpack
    // buffer bound, the pointers given to glTexSubImage2D would be read as offsets into it. Client
    // vertex arrays likewise need no array buffer bound.
    f->glUseProgram(0);
    f->glBindBuffer(GL_ARRAY_BUFFER, 0);
    f->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    f->glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Storage is allocated only when the layer size changes. The null data pointer leaves the
    // texels undefined until bands are uploaded.
    if (size_ != layer.size()) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Unsized, so that the driver may keep the layer's own texel layout and copy uploads
        // as they are (a sized RGBA8 makes software OpenGL swap red and blue per texel).
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     nullptr);
        size_ = layer.size();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The row length is set in pixels from the QImage's padded scanline, so each band's rows step
    // through the image correctly. QImage scanlines of 32-bit pixels are multiples of 4 bytes,
    // matching the alignment of 4.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(layer.bytesPerLine() / 4));
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    // Only the inked bands, one call per row of tiles: the texels between their runs are
    // never read.
    for (std::size_t i = 0; i < runs_.size();) {
        // runs_ is ordered by row of tiles, so consecutive runs with the same top form one band
        // from the first run's left to the last one's right. For example, runs at x 0 to 7 and 24
        // to 31 in one row upload x 0 to 31.
        QRect band = runs_[i];
        for (++i; i < runs_.size() && runs_[i].top() == band.top(); ++i)
            band.setRight(runs_[i].right());
        // The data pointer starts at the band's first pixel, 4 bytes per pixel in; the row length
        // then steps between the band's rows.
        glTexSubImage2D(GL_TEXTURE_2D, 0, band.left(), band.top(), band.width(), band.height(),
                        GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                        layer.constScanLine(band.top()) + 4 * band.left());
    }
    // Restored to 0 so that later uploads in this context assume tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);

    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The origin is at the top left, in layer pixels, with y growing downward. This matches the
    // QImage rows and the runs' coordinates.
    glOrtho(0, w, h, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_BLEND);
    // The source factor is one because the layer is premultiplied: result = src + dst × (1 − src
    // alpha).
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    QOpenGLShaderProgram* program = pointsAllowed_ ? tileProgram() : nullptr;
    if (program)
        drawTiles(*program, w, h);
    else
        drawRunsTextured(w, h);
    // Recorded after the draw, from which path was actually taken.
    lastDrawUsedPoints_ = program != nullptr;
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_BLEND);
    // Unbinds the texture and pops both matrices, so the caller's transforms and bindings are as
    // before.
    glBindTexture(GL_TEXTURE_2D, 0);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

QOpenGLShaderProgram* VxItemLayerTexture::tileProgram()
{
    // Built at most once per context. Success is cached in program_ and failure in programFailed_,
    // so a failing build is not retried each frame.
    if (program_ || programFailed_) return program_.get();
    // Whole tiles go as square points, which software OpenGL shades once per pixel (each of a
    // quad's two triangles shades the blocks along its diagonal); a point's texels come from
    // the fragment's window position.
    GLfloat sizes[2] = {0, 0};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, sizes);
    auto program = std::make_unique<QOpenGLShaderProgram>();
    // A point can cover a tile only when the point size range reaches tileSide; the shaders and
    // the link are tried only then, through && short-circuiting. gl_FragCoord counts y from the
    // bottom, hence 1.0 minus. texelSize turns window pixels into texture coordinates, which holds
    // because the viewport equals the layer size.
    const bool built =
        sizes[1] >= static_cast<GLfloat>(tileSide) &&
        program->addShaderFromSourceCode(
            QOpenGLShader::Vertex, "void main() {\n"
                                   "    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
                                   "}\n") &&
        program->addShaderFromSourceCode(
            QOpenGLShader::Fragment,
            "uniform sampler2D layer;\n"
            "uniform vec2 texelSize;\n"
            "void main() {\n"
            "    gl_FragColor = texture2D(layer, vec2(gl_FragCoord.x * texelSize.x,\n"
            "                                         1.0 - gl_FragCoord.y * texelSize.y));\n"
            "}\n") &&
        program->link();
    if (built)
        program_ = std::move(program);
    else
        programFailed_ = true;
    return program_.get();
}

void VxItemLayerTexture::drawTiles(QOpenGLShaderProgram& program, int w, int h)
{
    // Points for the whole tiles; quads for the tiles that the layer's right or bottom edge
    // cuts (a point whose centre lies outside the view is not drawn at all).
    const float half = 0.5f * static_cast<float>(tileSide);
    vertices_.clear();
    quads_.clear();
    for (const QRect& run : runs_) {
        // Only runs of full tileSide height take points. A bottom band shorter than a tile is
        // drawn wholly as quads.
        const bool whole = run.height() == tileSide;
        int x = run.left();
        // Points are emitted while a whole tile fits in the run. For a run at x 0 to 19, points at
        // centres 4 and 12 cover x 0 to 15, and x stops at 16.
        for (; whole && x + tileSide <= run.right() + 1; x += tileSide)
            vertices_.insert(vertices_.end(),
                             {static_cast<float>(x) + half, static_cast<float>(run.top()) + half});
        // The remainder, here x 16 to 19, becomes one quad.
        if (x <= run.right()) {
            const float x0 = static_cast<float>(x), x1 = static_cast<float>(run.right() + 1);
            const float y0 = static_cast<float>(run.top());
            const float y1 = static_cast<float>(run.bottom() + 1);
            quads_.insert(quads_.end(), {x0, y0, x1, y0, x1, y1, x0, y1});
        }
    }
    program.bind();
    program.setUniformValue("layer", 0);
    program.setUniformValue("texelSize", 1.0f / static_cast<float>(w),
                            1.0f / static_cast<float>(h));
    // The current point size is read and put back afterwards, so the change does not carry into
    // other drawing.
    GLfloat pointSize = 1;
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    glPointSize(static_cast<GLfloat>(tileSide));
    if (!vertices_.empty()) {
        glVertexPointer(2, GL_FLOAT, 0, vertices_.data());
        // Two floats per vertex, so the vertex count is half the number of floats.
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(vertices_.size() / 2));
    }
    if (!quads_.empty()) {
        glVertexPointer(2, GL_FLOAT, 0, quads_.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads_.size() / 2));
    }
    glPointSize(pointSize);
    program.release();
}

void VxItemLayerTexture::drawRunsTextured(int w, int h)
{
    vertices_.clear();
    // Texture coordinates are window positions scaled by 1/w and 1/h, valid because the texture
    // has the layer's size. For example, x 8 on a layer 64 pixels wide samples at 0.125.
    const float sw = 1.0f / static_cast<float>(w), sh = 1.0f / static_cast<float>(h);
    for (const QRect& run : runs_) {
        const float x0 = static_cast<float>(run.left()), x1 = static_cast<float>(run.right() + 1);
        const float y0 = static_cast<float>(run.top()), y1 = static_cast<float>(run.bottom() + 1);
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (const auto& corner : corners)
            vertices_.insert(vertices_.end(),
                             {corner[0], corner[1], corner[0] * sw, corner[1] * sh});
    }
    glEnable(GL_TEXTURE_2D);
    // GL_REPLACE takes the texel colour unmodulated, as the shader path does.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Vertices are interleaved as x, y, s, t: the stride is four floats, and the texture
    // coordinates start two floats in.
    glVertexPointer(2, GL_FLOAT, 4 * sizeof(float), vertices_.data());
    glTexCoordPointer(2, GL_FLOAT, 4 * sizeof(float), vertices_.data() + 2);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(vertices_.size() / 4));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

} // namespace voxira
