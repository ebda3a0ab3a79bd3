#pragma once

// Shared pieces of the 3-D viewer tests: vectors, a flat quad painter, hand-built mouse and
// wheel events (QTest's moves carry no buttons), and a canvas shown on screen with the
// background settings cleared.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <initializer_list>
#include <memory>

#include "core/foundation/Exception.h"
#include "core/foundation/Vector.h"
#include "core/gl/PainterGL.h"
#include "gui/windows/viewer/ViewerCanvasGL.h"

namespace voxira::testing {

inline Vector<float> viewerAngles(float x, float y, float z)
{
    Vector<float> v(3);
    v[0] = x, v[1] = y, v[2] = z;
    return v;
}

inline Vector<int> viewerShift(int x, int y)
{
    Vector<int> v(2);
    v[0] = x, v[1] = y;
    return v;
}

inline Vector<int> viewerColor(int r, int g, int b)
{
    Vector<int> v(3);
    v[0] = r, v[1] = g, v[2] = b;
    return v;
}

inline BoundingBox<float> viewerBox(std::initializer_list<float> lo,
                                    std::initializer_list<float> hi)
{
    Vector<float> a(int(lo.size())), b(int(hi.size()));
    int i = 0;
    for (float x : lo)
        a[i++] = x;
    i = 0;
    for (float x : hi)
        b[i++] = x;
    return BoundingBox<float>(a, b);
}

// An unlit square from (-1, -1) to (1, 1) at depth z in one colour; translucent below alpha
// 255. Its box, or the one it is given, sizes the scene.
class ViewerQuadPainter : public PainterGL<float> {
public:
    ViewerQuadPainter(float z, int r, int g, int b, int a = 255) : z_(z), r_(r), g_(g), b_(b), a_(a)
    {
        box_ = viewerBox({-1, -1, z - 0.5f}, {1, 1, z + 0.5f});
    }
    void setBox(const BoundingBox<float>& box) { box_ = box; }
    void setThrows(bool t) { throws_ = t; }
    int paints() const { return paints_; }

    BoundingBox<float> boundingBox() const override { return box_; }
    bool isOpaque() const override { return a_ == 255; }
    void paint() override
    {
        ++paints_;
        if (throws_) throw ProgramError();
        glDisable(GL_LIGHTING);
        glColor4ub(GLubyte(r_), GLubyte(g_), GLubyte(b_), GLubyte(a_));
        glBegin(GL_QUADS);
        glVertex3f(-1, -1, z_);
        glVertex3f(1, -1, z_);
        glVertex3f(1, 1, z_);
        glVertex3f(-1, 1, z_);
        glEnd();
        glEnable(GL_LIGHTING);
    }

private:
    float z_;
    int r_, g_, b_, a_;
    BoundingBox<float> box_;
    bool throws_ = false;
    int paints_ = 0;
};

// A drag from one point to another with the buttons and modifiers held throughout.
inline void viewerDrag(QWidget& w, QPoint from, QPoint to, Qt::MouseButtons buttons,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButton first = (buttons & Qt::LeftButton)    ? Qt::LeftButton
                                  : (buttons & Qt::RightButton) ? Qt::RightButton
                                                                : Qt::MiddleButton;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), w.mapToGlobal(QPointF(from)), first,
                      buttons, modifiers);
    QApplication::sendEvent(&w, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), w.mapToGlobal(QPointF(to)), Qt::NoButton,
                     buttons, modifiers);
    QApplication::sendEvent(&w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(to), w.mapToGlobal(QPointF(to)), first,
                        Qt::NoButton, modifiers);
    QApplication::sendEvent(&w, &release);
}

inline void viewerWheel(QWidget& w, int delta)
{
    const QPointF at(w.width() / 2.0, w.height() / 2.0);
    QWheelEvent wheel(at, w.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &wheel);
}

// The background keys removed, so that every canvas starts from the defaults.
inline void viewerClearSettings()
{
    QSettings().remove(QStringLiteral("viewerCanvas"));
}

// A canvas on screen at the given size.
struct ViewerShownCanvas {
    explicit ViewerShownCanvas(QSize size = QSize(64, 64))
    {
        viewerClearSettings();
        canvas = std::make_unique<ViewerCanvasGL>();
        canvas->resize(size);
        canvas->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    }
    QImage grab() { return canvas->grabFramebuffer().convertToFormat(QImage::Format_RGB32); }
    std::unique_ptr<ViewerCanvasGL> canvas;
};

inline bool viewerNearColor(const QColor& c, int r, int g, int b, int tolerance = 6)
{
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
           std::abs(c.blue() - b) <= tolerance;
}

} // namespace voxira::testing
