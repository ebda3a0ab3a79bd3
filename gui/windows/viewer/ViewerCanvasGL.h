#pragma once

#include <QList>
#include <QOpenGLWidget>
#include <QPoint>
#include <QRect>
#include <QSet>

#include "core/foundation/Vector.h"
#include "core/gl/BackgroundGL.h"
#include "core/gl/BoundingBoxPainterGL.h"
#include "core/gl/PainterGL.h"
#include "core/gl/ProjectionGL.h"
#include "core/linalg/Matrix.h"
#include "core/stack/Pose.h"
#include "gui/windows/viewer/ViewerMetaTypes.h"

namespace voxira {

// The OpenGL 3-D view: an ordered list of painters (not owned) drawn under a camera pose of
// three Euler angles (degrees; model-view T Rx Ry Rz), a translation in units of the scene
// scale and a zoom, with one light fixed to the eye, a plain or gradient background, a
// perspective or orthographic projection and a box around the scene. Every slot repaints
// synchronously.
class ViewerCanvasGL : public QOpenGLWidget {
    Q_OBJECT

public:
    explicit ViewerCanvasGL(QWidget* parent = nullptr);
    ~ViewerCanvasGL() override;

    // The current pose; shift and zoom converted with f = 1 + 1 / zoom.
    Pose getPose() const;
    // Rotation, zoom, translation (with the pose's own zoom) and lights; one repaint, no
    // signal.
    void setPose(const Pose& pose);

    void addPainter(PainterGL<float>* painter) { painters.append(painter); }
    void removePainter(PainterGL<float>* painter);
    void clearPainters() { painters.clear(); }
    void setPainters(const QList<PainterGL<float>*>& list) { painters = list; }
    const QList<PainterGL<float>*>& getPainters() const { return painters; }

    // Fits the scene to the painters' joint box and repaints; needs no GL context.
    void refit();

    const Vector<float>& getRotation() const { return rotation; }
    float getTranslationX() const { return translationX; }
    float getTranslationY() const { return translationY; }
    float getZoom() const { return zoom; }
    const Vector<float>& getCenter() const { return center; }
    float getScale() const { return scale; }
    int getBoundingBoxScaling() const { return boundingBoxScaling; }
    const BackgroundGL& getBackground() const { return background; }
    const ProjectionGL& getProjection() const { return projection; }
    const BoundingBoxPainterGL<float>& getBoundingBoxPainter() const { return boxPainter; }
    float getAmbientLight() const { return ambient; }
    float getDiffuseLight() const { return diffuse; }
    float getSpecularLight() const { return specular; }

    // The two rotation steps of the mouse; they change the rotation and emit nothing.
    void rotateByTrackball(int dy, int dx);
    void rotateAboutViewAxis(int dx);

signals:
    void rotationChanged(const Vector<float>& rotation);
    void translationChanged(const Vector<int>& shift);
    void zoomChanged(int zoom);
    void poseChanged(const Pose& pose);

public slots:
    void setRotation(const Vector<float>& angles);
    void setTranslation(const Vector<int>& shift);
    void setZoom(int percent);
    void setBoundingBoxScaling(int percent);
    void setAmbientLight(int value);
    void setDiffuseLight(int value);
    void setSpecularLight(int value);
    void resetPose();
    void setStandardPose1();
    void setStandardPose2();
    void setStandardPose3();
    void setRevStandardPose1();
    void setRevStandardPose2();
    void setRevStandardPose3();
    void setBackground(const BackgroundGL& b);
    void setProjection(const ProjectionGL& p);
    void toggleBoundingBox(bool visible);
    void snapshot();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void updateBoundingBox();
    void applyRotation(const Vector<float>& angles);
    void applyTranslation(const Vector<int>& shift);
    void setupProjection();
    void setupLights();
    // Paints one painter; one that throws is skipped and reported once.
    void paintSafely(PainterGL<float>* painter);
    // rotation := the Euler angles of screenRotation Rx Ry Rz, on the 0.25-degree grid.
    void rotateBy(const Matrix<float>& screenRotation);

    QList<PainterGL<float>*> painters;
    Vector<float> center;
    float scale = 1.0f;
    int boundingBoxScaling = 110;
    bool projectionDirty = true;
    bool lightsDirty = true;
    BackgroundGL background;
    ProjectionGL projection;
    BoundingBoxPainterGL<float> boxPainter;
    Vector<float> rotation;
    float translationX = 0.0f;
    float translationY = 0.0f;
    float zoom = 1.0f;
    bool moved = false;
    QPoint lastMousePosition;
    float ambient = 0.0f;
    float diffuse = 0.0f;
    float specular = 0.0f;

    QRect viewport;                               // the square that resizeGL chose
    QSet<const PainterGL<float>*> failedPainters; // already reported
};

} // namespace voxira
