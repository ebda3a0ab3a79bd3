/*
 * Draws one image from a VxImageProxy with glDrawPixels. The view state is a zoom, a best-fit
 * flag, an origin naming the image pixel at the top left corner, and black and white levels; every
 * setter that moves the view clamps the origin so the visible part stays inside the image. The
 * proxy is made on first use, and its imageChanged refits, clamps and schedules a repaint. At
 * paint time ImageCanvasGeometry turns this state into which proxy image to draw, which part of
 * it, and the pixel zoom, scale and bias.
 */
#include "gui/views/VxImageWidgetCanvas.h"

#include <QMutexLocker>
#include <QSurfaceFormat>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <iostream>
#include <vector>

#include "core/imaging/Colormap.h"
#include "core/imaging/Image.h"
#include "gui/shell/ImageCanvasGeometry.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/shell/VxPreferences.h"

namespace voxira {

namespace {

// The fixed-function pixel path needs a compatibility context.
QSurfaceFormat canvasFormat()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    return format;
}

// Puts the pixel transfer back to its defaults, which the composition of the widget expects.
void resetPixelTransfer()
{
    glPixelTransferf(GL_RED_SCALE, 1.0f);
    glPixelTransferf(GL_GREEN_SCALE, 1.0f);
    glPixelTransferf(GL_BLUE_SCALE, 1.0f);
    glPixelTransferf(GL_RED_BIAS, 0.0f);
    glPixelTransferf(GL_GREEN_BIAS, 0.0f);
    glPixelTransferf(GL_BLUE_BIAS, 0.0f);
    glPixelTransferf(GL_ALPHA_SCALE, 1.0f);
    glPixelTransferf(GL_ALPHA_BIAS, 0.0f);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelZoom(1.0f, 1.0f);
}

void drawIndexed(const Image& copy, const unsigned char* first, int cols, int rows)
{
    const Colormap& map = *copy.getColormap();
    const int size = map.getSize();
    // The tables have the colormap's size, with components scaled from 0..255 onto 0..1: 255 gives
    // 1.0, and 128 about 0.502.
    std::vector<GLfloat> red(static_cast<std::size_t>(size)), green(red.size()), blue(red.size()),
        alpha(red.size(), 1.0f);
    for (int i = 0; i < size; ++i) {
        red[i] = static_cast<GLfloat>(map.getRed()[i] / 255.0);
        green[i] = static_cast<GLfloat>(map.getGreen()[i] / 255.0);
        blue[i] = static_cast<GLfloat>(map.getBlue()[i] / 255.0);
    }
    glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_R, size, red.data());
    glPixelMapfv(GL_PIXEL_MAP_I_TO_G, size, green.data());
    glPixelMapfv(GL_PIXEL_MAP_I_TO_B, size, blue.data());
    // Opaque, so that the composed widget shows the colours.
    glPixelMapfv(GL_PIXEL_MAP_I_TO_A, size, alpha.data());
    glDisable(GL_DITHER);
    glDrawPixels(cols, rows, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, first);
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
}

} // namespace

VxImageWidgetCanvas::VxImageWidgetCanvas(QWidget* parent) : QOpenGLWidget(parent)
{
    setFormat(canvasFormat());
    setAutoFillBackground(false);
    // Takes focus by tab or click for keyboard input, and gets move events even with no button
    // pressed.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

VxImageWidgetCanvas::~VxImageWidgetCanvas()
{
    delete imageProxy_;
}

VxImageProxy* VxImageWidgetCanvas::createImageProxy()
{
    return new VxImageProxy();
}

VxImageProxy* VxImageWidgetCanvas::getImageProxy()
{
    // The proxy is made on the first call from either overload and connected once; a subclass's
    // createImageProxy decides its type.
    if (!imageProxy_) {
        imageProxy_ = createImageProxy();
        connect(imageProxy_, &VxImageProxy::imageChanged, this,
                &VxImageWidgetCanvas::imageProxyChange);
    }
    return imageProxy_;
}

const VxImageProxy* VxImageWidgetCanvas::getImageProxy() const
{
    return const_cast<VxImageWidgetCanvas*>(this)->getImageProxy();
}

void VxImageWidgetCanvas::setZoomFactor(float zoom)
{
    zoom_ = zoom;
    clampOrigin();
}

void VxImageWidgetCanvas::setViewOrigin(const QPoint& origin)
{
    origin_ = origin;
    clampOrigin();
}

void VxImageWidgetCanvas::setBestFit(bool on, bool roundUp)
{
    if (bestFit_ == on) return;
    bestFit_ = on;
    if (on) {
        computeBestFit();
        return;
    }
    // Leaving best fit keeps the fitted zoom after snapZoom with roundUp, then re-clamps the
    // origin for the new visible size.
    zoom_ = ImageCanvasGeometry::snapZoom(zoom_, roundUp);
    clampOrigin();
}

float VxImageWidgetCanvas::getAspectFactorX() const
{
    return static_cast<float>(
        ImageCanvasGeometry::aspectFactors(getImageProxy()->getPixelCalibration().getAspectRatio())
            .x());
}

float VxImageWidgetCanvas::getAspectFactorY() const
{
    return static_cast<float>(
        ImageCanvasGeometry::aspectFactors(getImageProxy()->getPixelCalibration().getAspectRatio())
            .y());
}

QSize VxImageWidgetCanvas::getVisibleSize() const
{
    const QSize& size = getImageProxy()->getSize();
    if (bestFit_) return size;
    // Visible image pixels per axis are the widget size over aspect factor times zoom, rounded up
    // and capped at the image. A widget 500 wide at zoom 2 and factor 1 gives 250; an image 200
    // wide caps it at 200.
    const float vw = std::ceil(static_cast<float>(width()) / (getAspectFactorX() * zoom_));
    const float vh = std::ceil(static_cast<float>(height()) / (getAspectFactorY() * zoom_));
    return QSize(std::min(size.width(), static_cast<int>(vw)),
                 std::min(size.height(), static_cast<int>(vh)));
}

QPoint VxImageWidgetCanvas::getMaxOrigin() const
{
    if (bestFit_) return QPoint(0, 0);
    const QSize& size = getImageProxy()->getSize();
    const QSize visible = getVisibleSize();
    // An image of 1000 by 800 with 250 by 200 visible allows origins up to (750,600).
    return QPoint(size.width() - visible.width(), size.height() - visible.height());
}

QRect VxImageWidgetCanvas::getVisibleRect() const
{
    const QSize visible = getVisibleSize();
    return QRect(origin_.x(), origin_.y(), visible.width(), visible.height());
}

void VxImageWidgetCanvas::clampOrigin()
{
    // With no image size there is nothing to clamp against, so the origin stays as set until a
    // later clamp.
    if (!getImageProxy()->hasSize()) return;
    const QPoint max = getMaxOrigin();
    origin_.setX(std::max(std::min(origin_.x(), max.x()), 0));
    origin_.setY(std::max(std::min(origin_.y(), max.y()), 0));
}

void VxImageWidgetCanvas::centerOn(const QPoint& point)
{
    const QSize visible = getVisibleSize();
    // Point (500,400) with 250 by 200 visible asks for origin (375,300). setViewOrigin then clamps
    // it, so near the edges the point ends up off centre.
    setViewOrigin(QPoint(point.x() - visible.width() / 2, point.y() - visible.height() / 2));
}

QPoint VxImageWidgetCanvas::getViewCenter() const
{
    const QSize visible = getVisibleSize();
    return origin_ + QPoint(visible.width() / 2, visible.height() / 2);
}

QPoint VxImageWidgetCanvas::mapToImage(const QPoint& position) const
{
    // Widget pixels divided by zoom times aspect factor, then truncated, give image pixels counted
    // from the origin: position (101,50) at zoom 2 and factor 1 is (50,25) past the origin.
    const float x = static_cast<float>(position.x()) / (zoom_ * getAspectFactorX());
    const float y = static_cast<float>(position.y()) / (zoom_ * getAspectFactorY());
    return QPoint(static_cast<int>(std::trunc(x)) + origin_.x(),
                  static_cast<int>(std::trunc(y)) + origin_.y());
}

Vector<int> VxImageWidgetCanvas::toVector(const QPoint& point)
{
    Vector<int> v(2);
    v[0] = point.x();
    v[1] = point.y();
    return v;
}

void VxImageWidgetCanvas::computeBestFit()
{
    const VxImageProxy* proxy = getImageProxy();
    if (!proxy->hasSize()) return;
    // The zoom depends on both the image size and the widget size, so it is recomputed on resize
    // and on image change.
    zoom_ = ImageCanvasGeometry::bestFitZoom(proxy->getSize(), size(), getAspectFactorX(),
                                             getAspectFactorY());
    clampOrigin();
}

void VxImageWidgetCanvas::clear()
{
    // Only the origin is reset; zoom, best fit and levels stay.
    origin_ = QPoint(0, 0);
}

void VxImageWidgetCanvas::setBlackAndWhite(float black, float white)
{
    black_ = black;
    white_ = white;
    // repaint() paints at once instead of waiting for the event loop, so the new levels show while
    // the caller is still running.
    repaint();
}

void VxImageWidgetCanvas::imageProxyChange()
{
    // A new image may have another size, so the fit and the clamp are redone before the repaint is
    // scheduled.
    if (bestFit_) computeBestFit();
    clampOrigin();
    update();
}

void VxImageWidgetCanvas::resizeGL(int width, int height)
{
    glViewport(0, 0, width, height);
    // Without best fit the zoom stays and only the visible size changes, so the origin is clamped
    // to it.
    if (bestFit_)
        computeBestFit();
    else
        clampOrigin();
}

void VxImageWidgetCanvas::setupView()
{
    glDisable(GL_DEPTH_TEST);
    glShadeModel(GL_FLAT);
    const QColor background = VxPreferences::getImageCanvasBackgroundColor();
    glClearColor(static_cast<GLfloat>(background.redF()), static_cast<GLfloat>(background.greenF()),
                 static_cast<GLfloat>(background.blueF()), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // y runs from -height at the bottom to 0 at the top, so raster position (0,0) is the widget's
    // top left corner.
    glOrtho(0, width(), -height(), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void VxImageWidgetCanvas::paintGL()
{
    setupView();
    drawImage();
}

void VxImageWidgetCanvas::drawImage()
{
    // lock_ is held for the whole draw, so anyone else taking it waits until the pixels are sent.
    const QMutexLocker locker(&lock_);
    const VxImageProxy* proxy = getImageProxy();
    // When the canvas is hidden or has no image yet, only the cleared background shows.
    if (!isVisible() || !proxy->hasImage()) return;

    ImageCanvasGeometry::DrawInput input;
    for (const Image* image : proxy->getImages())
        input.copies.push_back(QSize(image->getCols(), image->getRows()));
    input.full = proxy->getSize();
    input.zoom = zoom_;
    input.ax = getAspectFactorX();
    input.ay = getAspectFactorY();
    input.origin = origin_;
    input.visible = getVisibleSize();
    input.black = black_;
    input.white = white_;
    const ImageCanvasGeometry::DrawParameters p = ImageCanvasGeometry::drawParameters(input);
    if (!p.draw) return;
    const Image& copy = *proxy->getImages()[p.copy];

    glRasterPos2i(0, 0);
    glPixelZoom(p.pixelZoomX, p.pixelZoomY);
    // Rows are read byte-packed, with the copy's full width as stride, so the skips pick a
    // sub-rectangle: with 512 columns, skipping 50 rows and 100 pixels starts reading at pixel
    // 25700.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, copy.getCols());
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, p.skipPixels);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, p.skipRows);
    const unsigned char* data = copy.getData();
    // A colormap that is not the identity is applied through pixel maps. Otherwise the depth picks
    // the format: 16 is one unsigned short channel, 24 is RGB, 32 is RGBA, and any other depth is
    // one luminance byte.
    if (copy.hasColormap() && !copy.getColormap()->isIdentity()) {
        drawIndexed(copy, data, p.cols, p.rows);
    } else {
        const int depth = copy.getDepth();
        const GLenum type = depth == 16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE;
        const GLenum format = depth == 24 ? GL_RGB : depth == 32 ? GL_RGBA : GL_LUMINANCE;
        // The same scale and bias on all three channels turn the black and white levels into one
        // linear stretch.
        glPixelTransferf(GL_RED_SCALE, p.scale);
        glPixelTransferf(GL_GREEN_SCALE, p.scale);
        glPixelTransferf(GL_BLUE_SCALE, p.scale);
        glPixelTransferf(GL_RED_BIAS, p.bias);
        glPixelTransferf(GL_GREEN_BIAS, p.bias);
        glPixelTransferf(GL_BLUE_BIAS, p.bias);
        // The fourth byte is no opacity: the image is drawn opaque.
        glPixelTransferf(GL_ALPHA_SCALE, 0.0f);
        glPixelTransferf(GL_ALPHA_BIAS, 1.0f);
        glDrawPixels(p.cols, p.rows, format, type, data);
    }
    // Runs after both branches, since each leaves its own transfer and unpack settings behind.
    resetPixelTransfer();
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        std::cerr << "*** OpenGL error: " << reinterpret_cast<const char*>(gluErrorString(error))
                  << '\n';
}

} // namespace voxira
