/*
 * An OpenGL widget that draws its painters around the centre of their united bounding box.
 * Rotation, translation, zoom and light levels are floats, converted to and from the integer Pose.
 * Setters change them, mark the projection or the lights dirty and repaint, and paintGL rebuilds a
 * dirty projection or light setup before drawing. The background colour is saved in QSettings and
 * read back by the constructor. Painting goes box, opaque painters, then translucent ones, and a
 * painter that throws is logged once and skipped.
 */
#include "gui/windows/viewer/ViewerCanvasGL.h"

#include <GL/gl.h>

#include <QColor>
#include <QImage>
#include <QSaveFile>
#include <QSettings>
#include <QSurfaceFormat>
#include <QtDebug>

#include <algorithm>
#include <exception>
#include <sstream>

#include "core/foundation/Exception.h"
#include "core/linalg/ScalarFunctions.h"
#include "gui/shell/StatusNote.h"
#include "gui/shell/VxPrompter.h"

namespace voxira {

namespace {

// The constructor reads these keys, and setBackground writes them.
const char* const colorKey = "viewerCanvas/background/color";
const char* const gradientKey = "viewerCanvas/background/gradient";

// Compatibility profile for the immediate-mode painters, multisampled.
QSurfaceFormat viewerFormat()
{
    // Starts from the default format, so its other settings are kept.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setSamples(4);
    return format;
}

Vector<float> zeros3()
{
    Vector<float> v(3);
    v.fill(0.0f);
    return v;
}

// f = 1 + 1 / zoom, the factor between a pose shift and the translation.
float shiftFactor(float zoom)
{
    // Example: zoom 1 gives 2, and zoom 2 gives 1.5.
    return 1.0f + 1.0f / zoom;
}

QString describe(std::exception_ptr error)
{
    try {
        // Rethrown only to find the type; a library Exception is described through its stream
        // operator.
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        std::ostringstream text;
        text << e;
        return QString::fromStdString(text.str());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

ViewerCanvasGL::ViewerCanvasGL(QWidget* parent)
    : QOpenGLWidget(parent), center(zeros3()), rotation(zeros3())
{
    registerViewerMetaTypes();
    setFormat(viewerFormat());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);

    QSettings settings;
    // Without a saved colour the default background stays. A stored colour that is not valid
    // becomes black, and the gradient defaults to on.
    if (settings.contains(colorKey)) {
        const QColor color = settings.value(colorKey).value<QColor>();
        Vector<int> rgb(3);
        rgb[0] = color.isValid() ? color.red() : 0;
        rgb[1] = color.isValid() ? color.green() : 0;
        rgb[2] = color.isValid() ? color.blue() : 0;
        BackgroundGL b;
        b.setColor(rgb);
        b.setGradient(settings.value(gradientKey, true).toBool());
        setBackground(b);
    }
    setVisible(true);
}

ViewerCanvasGL::~ViewerCanvasGL() = default;

Pose ViewerCanvasGL::getPose() const
{
    Pose pose;
    pose.setRotation(rotation);
    // Example: translationX 0.5 at zoom 1 gives f 2 and shift -round(25) = -25; zoom 1.5 gives
    // 150, and ambient 0.2 gives 51.
    const float f = shiftFactor(zoom);
    pose.setShiftX(-round(100.0f * translationX / f));
    pose.setShiftY(-round(100.0f * translationY / f));
    pose.setZoom(round(100.0f * zoom));
    pose.setAmbientLight(round(255.0f * ambient));
    pose.setDiffuseLight(round(255.0f * diffuse));
    pose.setSpecularLight(round(255.0f * specular));
    return pose;
}

void ViewerCanvasGL::setPose(const Pose& pose)
{
    // The zoom goes first, so that the shift is converted with the pose's own zoom and
    // getPose gives the pose back.
    applyRotation(pose.getRotation());
    zoom = static_cast<float>(pose.getZoom()) / 100.0f;
    applyTranslation(pose.getShift());
    ambient = static_cast<float>(pose.getAmbientLight()) / 255.0f;
    diffuse = static_cast<float>(pose.getDiffuseLight()) / 255.0f;
    specular = static_cast<float>(pose.getSpecularLight()) / 255.0f;
    // The new light levels reach OpenGL through setupLights on the next paint.
    projectionDirty = true;
    lightsDirty = true;
    repaint();
}

void ViewerCanvasGL::removePainter(PainterGL<float>* painter)
{
    painters.removeAll(painter);
    // A pointer that is removed and added again gets a fresh warning on its next failure.
    failedPainters.remove(painter);
}

void ViewerCanvasGL::refit()
{
    updateBoundingBox();
    repaint();
}

void ViewerCanvasGL::applyRotation(const Vector<float>& angles)
{
    // Vectors of any other size are ignored.
    if (angles.getSize() == 3) rotation = angles;
}

void ViewerCanvasGL::applyTranslation(const Vector<int>& shift)
{
    if (shift.getSize() != 2) return;
    const float f = shiftFactor(zoom);
    // The inverse of getPose. Example: shift (-25, 10) at zoom 1 gives translationX 0.5 and
    // translationY -0.2.
    translationX = -static_cast<float>(shift[0]) * f / 100.0f;
    translationY = -static_cast<float>(shift[1]) * f / 100.0f;
    projectionDirty = true;
}

void ViewerCanvasGL::setRotation(const Vector<float>& angles)
{
    applyRotation(angles);
    repaint();
}

void ViewerCanvasGL::setTranslation(const Vector<int>& shift)
{
    applyTranslation(shift);
    repaint();
}

void ViewerCanvasGL::setZoom(int percent)
{
    zoom = static_cast<float>(percent) / 100.0f;
    projectionDirty = true;
    repaint();
}

void ViewerCanvasGL::setBoundingBoxScaling(int percent)
{
    // 100 draws the box at the exact extent of the painters.
    boundingBoxScaling = percent;
    updateBoundingBox();
    repaint();
}

void ViewerCanvasGL::setAmbientLight(int value)
{
    ambient = static_cast<float>(value) / 255.0f;
    lightsDirty = true;
    repaint();
}

void ViewerCanvasGL::setDiffuseLight(int value)
{
    diffuse = static_cast<float>(value) / 255.0f;
    lightsDirty = true;
    repaint();
}

void ViewerCanvasGL::setSpecularLight(int value)
{
    specular = static_cast<float>(value) / 255.0f;
    lightsDirty = true;
    repaint();
}

// The light levels are kept. Unlike setPose, this also emits poseChanged.
void ViewerCanvasGL::resetPose()
{
    translationX = 0.0f;
    translationY = 0.0f;
    rotation = zeros3();
    zoom = 1.0f;
    projectionDirty = true;
    repaint();
    emit poseChanged(getPose());
}

void ViewerCanvasGL::setStandardPose1()
{
    setPose(Pose::getStandardPose1());
}
void ViewerCanvasGL::setStandardPose2()
{
    setPose(Pose::getStandardPose2());
}
void ViewerCanvasGL::setStandardPose3()
{
    setPose(Pose::getStandardPose3());
}
void ViewerCanvasGL::setRevStandardPose1()
{
    setPose(Pose::getRevStandardPose1());
}
void ViewerCanvasGL::setRevStandardPose2()
{
    setPose(Pose::getRevStandardPose2());
}
void ViewerCanvasGL::setRevStandardPose3()
{
    setPose(Pose::getRevStandardPose3());
}

void ViewerCanvasGL::setBackground(const BackgroundGL& b)
{
    background = b;
    const Vector<int>& c = b.getColor();
    // Example: a background of (100, 120, 126) gets a white box, and (0, 0, 127) gets a black one,
    // so the box stands out on the background.
    const int brightest = std::max({c[0], c[1], c[2]});
    Vector<int> boxColor(3);
    boxColor.fill(brightest <= 126 ? 255 : 0);
    boxPainter.setColor(boxColor);

    QSettings settings;
    // Saved on every call, so the last background set is the one restored at the next start.
    settings.setValue(colorKey, QColor(c[0], c[1], c[2], 255));
    settings.setValue(gradientKey, b.isGradient());
    repaint();
}

void ViewerCanvasGL::setProjection(const ProjectionGL& p)
{
    projection = p;
    projectionDirty = true;
    repaint();
}

void ViewerCanvasGL::toggleBoundingBox(bool visible)
{
    boxPainter.setVisible(visible);
    repaint();
}

void ViewerCanvasGL::snapshot()
{
    const QString name =
        VxPrompter::getSaveFileName(this, QStringLiteral("Enter output filename"), QString(),
                                    QStringLiteral("Portable Network Graphics (*.png)"));
    if (name.isEmpty()) return;
    // RGB32 drops the alpha channel of the framebuffer.
    const QImage image = grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    // Written beside the target and renamed over it, so a failed write keeps the old file.
    QSaveFile file(name);
    // Each step runs only if the one before it succeeded; without a commit the partly written file
    // is discarded.
    const bool written =
        file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
    if (!written) {
        VxPrompter::message(QMessageBox::Critical, this, QString(),
                            QStringLiteral("Could not write file\n\n") + name, QMessageBox::Ok,
                            QMessageBox::NoButton, true);
        return;
    }
    showStatusNote(this, QStringLiteral("Saved snapshot ") + QFileInfo(name).absoluteFilePath());
}

void ViewerCanvasGL::updateBoundingBox()
{
    BoundingBox<float> box;
    // With no painters, the centre and scale keep their previous values and the box painter gets
    // an empty box.
    if (!painters.isEmpty()) {
        for (const PainterGL<float>* painter : std::as_const(painters)) {
            try {
                box = box.unite(painter->boundingBox());
            } catch (const Exception&) {
                // A box of fewer axes than the ones before it adds nothing.
            }
        }
        // A box of fewer than three axes, or not valid, puts the centre at the origin with unit
        // scale and hides the box.
        if (box.dimension() >= 3 && box.isValid()) {
            Vector<float> c(3);
            for (int k = 0; k < 3; ++k)
                c[k] = (box.min()[k] + box.max()[k]) / 2.0f;
            center = c;
            const float diagonal = box.min().distance(box.max());
            // An empty or flat-to-a-point box keeps the unit scale, so that the projection
            // volumes never collapse.
            scale = diagonal > 0.0f ? 0.6f * diagonal : 1.0f;
            // Example: at 120 percent, d is 0.2 of each extent, so each side moves out by 0.2 and
            // the box grows by 40 percent per axis.
            Vector<float> d =
                (box.max() - box.min()) * (static_cast<float>(boundingBoxScaling - 100) * 0.01f);
            box.min() -= d;
            box.max() += d;
        } else {
            center = zeros3();
            scale = 1.0f;
            box = BoundingBox<float>();
        }
    }
    boxPainter.setBoundingBox(box);
    projectionDirty = true;
}

void ViewerCanvasGL::initializeGL()
{
    // Run here so the first paint already has a centre and scale.
    updateBoundingBox();
    glEnable(GL_LIGHTING);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_COLOR_MATERIAL);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // w = 0 makes a directional light along +z. It is set under an identity modelview, so it stays
    // fixed to the viewer.
    const GLfloat position[] = {0.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glPopMatrix();
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    // A new context (a first show, or a change of top-level window) has no matrices yet.
    projectionDirty = true;
    lightsDirty = true;
}

void ViewerCanvasGL::resizeGL(int w, int h)
{
    // The framebuffer is in device pixels.
    const qreal ratio = devicePixelRatioF();
    // Example: at ratio 2, 400 by 300 becomes 800 by 600.
    w = static_cast<int>(w * ratio);
    h = static_cast<int>(h * ratio);
    // The viewport is a square of the longer side, centred, so the square projection is not
    // stretched. Example: 800 by 600 gives QRect(0, -100, 800, 800).
    if (h < w)
        viewport = QRect(0, (h - w) / 2, w, w);
    else
        viewport = QRect((w - h) / 2, 0, h, h);
}

void ViewerCanvasGL::setupProjection()
{
    const float s = scale;
    const float cx = translationX * s;
    const float cy = translationY * s;
    // Half the width of the view volume in scene units; zoom 2 halves it. cx and cy move the
    // window with the translation.
    const float h = s / zoom;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (projection.isOrthographic()) {
        glOrtho(cx - h, cx + h, cy - h, cy + h, -s, s);
    } else {
        const float p = projection.getStrength();
        // Near is (6 - p)s and far is (8 - p)s. paintGL moves the scene back by (7 - p)s, so the
        // centre sits halfway between them. Example: p 1 gives near 5s, far 7s and the scene at
        // 6s.
        glFrustum(cx - h, cx + h, cy - h, cy + h, (7.0f - p) * s - s, s + (7.0f - p) * s);
    }
    glMatrixMode(GL_MODELVIEW);
    projectionDirty = false;
}

void ViewerCanvasGL::setupLights()
{
    // Each light component is grey, with alpha 1.
    const GLfloat a[] = {ambient, ambient, ambient, 1.0f};
    const GLfloat d[] = {diffuse, diffuse, diffuse, 1.0f};
    const GLfloat s[] = {specular, specular, specular, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, a);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, d);
    glLightfv(GL_LIGHT0, GL_SPECULAR, s);
    lightsDirty = false;
}

void ViewerCanvasGL::paintSafely(PainterGL<float>* painter)
{
    try {
        painter->paint();
    } catch (...) {
        // Only the first failure of each painter is logged; later failures are skipped silently,
        // but the painter is still tried on every paint.
        if (!failedPainters.contains(painter)) {
            failedPainters.insert(painter);
            qWarning().noquote() << "A painter of the 3-D view failed and is skipped:"
                                 << describe(std::current_exception());
        }
    }
}

void ViewerCanvasGL::paintGL()
{
    // The widget resets the viewport to its whole size before every paint.
    if (viewport.isValid())
        glViewport(viewport.x(), viewport.y(), viewport.width(), viewport.height());
    // The background is drawn before the projection and modelview are set for the scene.
    background.paint();
    if (projectionDirty) setupProjection();
    if (lightsDirty) setupLights();

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The modelview is multiplied on the right, so vertices are first moved by -center, then
    // turned about z, y and x, and then pushed back for perspective.
    if (projection.isPerspective())
        glTranslatef(0.0f, 0.0f, -(7.0f - projection.getStrength()) * scale);
    glRotatef(rotation[0], 1.0f, 0.0f, 0.0f);
    glRotatef(rotation[1], 0.0f, 1.0f, 0.0f);
    glRotatef(rotation[2], 0.0f, 0.0f, 1.0f);
    glTranslatef(-center[0], -center[1], -center[2]);

    // The box painter always goes with the opaque pass, before all other painters.
    paintSafely(&boxPainter);
    for (PainterGL<float>* painter : std::as_const(painters))
        if (painter->isOpaque()) paintSafely(painter);
    // Translucent painters come after all opaque ones and are tested against their depth. They
    // write no depth, so they do not hide one another, and they are drawn in list order without
    // sorting.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (PainterGL<float>* painter : std::as_const(painters))
        if (!painter->isOpaque()) paintSafely(painter);
    glDisable(GL_BLEND);
    // Depth writes are turned back on so that the next frame's opaque pass fills the depth buffer.
    glDepthMask(GL_TRUE);
}

} // namespace voxira
