#pragma once

// A real GL context for the painters' tests: the viewer's state, a 64 x 64 framebuffer with
// depth for pixel checks, and GL feedback mode to read back the primitives a painter issues.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>

#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/geometry/Curve.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/Vertices.h"

namespace voxira::testing {

// The format the viewer asks for.
inline QSurfaceFormat glCompatibilityFormat()
{
    QSurfaceFormat format;
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    return format;
}

// The state the viewer's GL initialisation sets and the painters rely on.
inline void glViewerState()
{
    glEnable(GL_LIGHTING);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
}

// One vertex of a feedback record: object coordinates (the feedback projection maps them to
// themselves) and the colour as bytes.
struct GLFeedbackVertex {
    std::array<float, 3> position;
    std::array<int, 4> color;
};

// The primitives GL rasterised, by kind, in the order issued.
struct GLFeedback {
    std::vector<GLFeedbackVertex> points;
    std::vector<std::array<GLFeedbackVertex, 2>> segments;
    std::vector<std::vector<GLFeedbackVertex>> polygons;
    int records = 0; // all of them together

    bool empty() const { return records == 0; }
    // Segments joined where one starts at the end of the previous: one polyline per run
    // (a closed loop ends on its first vertex).
    std::vector<std::vector<std::array<float, 3>>> lineRuns() const
    {
        std::vector<std::vector<std::array<float, 3>>> runs;
        for (const auto& s : segments) {
            if (runs.empty() || runs.back().back() != s[0].position)
                runs.push_back({s[0].position});
            runs.back().push_back(s[1].position);
        }
        return runs;
    }
    std::vector<std::array<float, 3>> pointPositions() const
    {
        std::vector<std::array<float, 3>> p;
        for (const auto& v : points)
            p.push_back(v.position);
        return p;
    }
};

using GLPoint = std::array<float, 3>;

// One context for the whole executable, made on first use; main releases it before the
// application goes.
struct GLTestContext {
    QOffscreenSurface surface;
    QOpenGLContext context;
};

inline std::unique_ptr<GLTestContext>& glTestContextSlot()
{
    static std::unique_ptr<GLTestContext> slot;
    return slot;
}

inline void glReleaseTestContext()
{
    glTestContextSlot().reset();
}

// The shared context with a fresh framebuffer and the viewer's state for every test; the GL
// state of one test is popped before the next.
class GLPainterFixture : public ::testing::Test {
protected:
    static constexpr int glSide = 64;
    // Half the side of the cube the feedback projection maps onto itself.
    static constexpr float glFeedbackRange = 16.0f;

    void SetUp() override
    {
        std::unique_ptr<GLTestContext>& slot = glTestContextSlot();
        if (!slot) {
            slot = std::make_unique<GLTestContext>();
            slot->surface.setFormat(glCompatibilityFormat());
            slot->surface.create();
            slot->context.setFormat(glCompatibilityFormat());
            slot->context.create();
        }
        ASSERT_TRUE(slot->context.isValid()) << "no OpenGL context (run the tests under xvfb-run)";
        ASSERT_TRUE(slot->context.makeCurrent(&slot->surface))
            << "cannot make the GL context current";
        ASSERT_NE(slot->context.format().profile(), QSurfaceFormat::CoreProfile)
            << "got a core-profile context: the painters need OpenGL 1.x immediate mode "
               "(a compatibility profile)";
        glFramebuffer = std::make_unique<QOpenGLFramebufferObject>(glSide, glSide,
                                                                   QOpenGLFramebufferObject::Depth);
        ASSERT_TRUE(glFramebuffer->bind());
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushed = true;
        glViewerState();
        usePixelProjection();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    void TearDown() override
    {
        if (!glPushed) return;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        glPopAttrib();
        glFramebuffer->release();
        glFramebuffer.reset();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // x and y from -2 to 2 over the framebuffer, the eye on +z.
    void usePixelProjection()
    {
        glViewport(0, 0, glSide, glSide);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-2, 2, -2, 2, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // Runs paint, then checks that GL reported no error.
    template <class F> void glPaint(F&& paint)
    {
        paint();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // What paint issues, in feedback mode, for coordinates within +-glFeedbackRange.
    template <class F> GLFeedback glCapture(F&& paint)
    {
        const float r = glFeedbackRange;
        glViewport(-int(r), -int(r), int(2 * r), int(2 * r));
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-r, r, -r, r, -r, r);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        std::vector<GLfloat> buffer(1 << 15);
        glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        paint();
        const GLint n = glRenderMode(GL_RENDER);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_GE(n, 0) << "feedback buffer overflow";
        usePixelProjection();
        return parseFeedback(buffer, n);
    }

    std::array<int, 4> glPixel(int x, int y)
    {
        GLubyte p[4];
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }

    static std::array<int, 4> glCurrentColor()
    {
        GLfloat c[4];
        glGetFloatv(GL_CURRENT_COLOR, c);
        return {int(std::lround(c[0] * 255)), int(std::lround(c[1] * 255)),
                int(std::lround(c[2] * 255)), int(std::lround(c[3] * 255))};
    }

    static float glFloat(GLenum name)
    {
        GLfloat v = 0;
        glGetFloatv(name, &v);
        return v;
    }

    std::unique_ptr<QOpenGLFramebufferObject> glFramebuffer;
    bool glPushed = false;

private:
    GLFeedback parseFeedback(const std::vector<GLfloat>& b, GLint n) const
    {
        GLFeedback f;
        GLint i = 0;
        const auto vertex = [&]() {
            GLFeedbackVertex v;
            v.position = {b[i], b[i + 1], (0.5f - b[i + 2]) * 2 * glFeedbackRange};
            for (int k = 0; k < 4; ++k)
                v.color[k] = int(std::lround(b[i + 3 + k] * 255));
            i += 7;
            return v;
        };
        while (i < n) {
            const GLint token = GLint(b[i++]);
            ++f.records;
            if (token == GL_POINT_TOKEN) {
                f.points.push_back(vertex());
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                GLFeedbackVertex a = vertex();
                f.segments.push_back({a, vertex()});
            } else if (token == GL_POLYGON_TOKEN) {
                const int count = int(b[i++]);
                std::vector<GLFeedbackVertex> polygon;
                for (int k = 0; k < count; ++k)
                    polygon.push_back(vertex());
                f.polygons.push_back(polygon);
            } else if (token == GL_PASS_THROUGH_TOKEN) {
                ++i;
            } else {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
        }
        return f;
    }
};

// Shapes built from coordinate lists.
template <class T>
Vertices<T> glTestVertices(std::initializer_list<GLPoint> points, int dimension = 3)
{
    Vertices<T> v(dimension, 0, 0, 0);
    for (const GLPoint& p : points) {
        Vector<T> x(dimension);
        for (int k = 0; k < dimension; ++k)
            x[k] = T(p[k]);
        v.appendVertex(x);
    }
    return v;
}

template <class T> Curve<T> glTestCurve(std::initializer_list<GLPoint> points, bool open)
{
    return Curve<T>(glTestVertices<T>(points), open);
}

// A mesh of curves given by their vertices; every curve must have the same size.
template <class T>
QuadMesh<T> glTestQuadMesh(const std::vector<std::vector<GLPoint>>& curves, bool open,
                           int dimension = 3)
{
    const int height = int(curves.size());
    const int n = height > 0 ? int(curves[0].size()) : 0;
    QuadMesh<T> mesh(dimension, height, n, 0, 0, open);
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < dimension; ++k)
                mesh.getCurve(i).vertex(j)[k] = T(curves[size_t(i)][size_t(j)][k]);
    return mesh;
}

inline std::vector<GLPoint> glTestPositions(const std::vector<GLFeedbackVertex>& vertices)
{
    std::vector<GLPoint> p;
    for (const auto& v : vertices)
        p.push_back(v.position);
    return p;
}

// Positions compare within a small tolerance.
inline ::testing::AssertionResult glNear(const GLPoint& a, const GLPoint& b, float eps = 1e-4f)
{
    for (int k = 0; k < 3; ++k)
        if (std::fabs(a[k] - b[k]) > eps)
            return ::testing::AssertionFailure()
                   << "(" << a[0] << ", " << a[1] << ", " << a[2] << ") vs (" << b[0] << ", "
                   << b[1] << ", " << b[2] << ")";
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult glNear(const std::vector<GLPoint>& a,
                                         const std::vector<GLPoint>& b, float eps = 1e-4f)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " points instead of " << b.size();
    for (size_t i = 0; i < a.size(); ++i) {
        ::testing::AssertionResult r = glNear(a[i], b[i], eps);
        if (!r) return r << " at " << i;
    }
    return ::testing::AssertionSuccess();
}

} // namespace voxira::testing
