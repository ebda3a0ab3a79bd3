/*
 * Declares the pose side panel. Its signals carry each edit out, and its slots both take values
 * from outside and receive the controls' own changes. The panel owns one BackgroundGL value, which
 * the colour dialog and the type combo modify and getBackground exposes. The input-box pointers
 * name children created in the constructor and live as long as the panel.
 */
#pragma once

#include <QFrame>
#include <QString>

#include "core/foundation/Vector.h"
#include "core/gl/BackgroundGL.h"
#include "core/gl/ProjectionGL.h"
#include "core/stack/Pose.h"
#include "gui/windows/viewer/ViewerMetaTypes.h"

class QCheckBox;
class QComboBox;

namespace voxira {

class QInputBox;

// The side panel of a 3-D view: rotation, translation, zoom, lights, background, projection
// and bounding box. Every edit leaves as a signal; the setters fill the controls silently.
class ViewerPosePanel : public QFrame {
    Q_OBJECT

public:
    explicit ViewerPosePanel(QWidget* parent = nullptr);

    const BackgroundGL& getBackground() const { return background; }

signals:
    void rotationChanged(const Vector<float>& rotation);
    void translationChanged(const Vector<int>& shift);
    void zoomChanged(int zoom);
    void boundingBoxScalingChanged(int percent);
    void ambientLightChanged(int value);
    void diffuseLightChanged(int value);
    void specularLightChanged(int value);
    // Sends the whole stored background after either its colour or its gradient flag changes.
    void backgroundChanged(const BackgroundGL& background);
    // Carries a projection built afresh from the combo's type and the strength box, since the
    // panel stores none.
    void projectionChanged(const ProjectionGL& projection);
    void boundingBoxToggled(bool visible);

public slots:
    void setRotation(const Vector<float>& rotation);
    void setTranslation(const Vector<int>& shift);
    void setZoom(int zoom);
    void setBoundingBoxScaling(int percent);
    void setAmbientLight(int value);
    void setDiffuseLight(int value);
    void setSpecularLight(int value);
    void setPose(const Pose& pose);
    void processRotationChange();
    void processTranslationChange();
    void runBackgroundColorDialog();
    void processBackgroundTypeChange(const QString& type);
    void processProjectionTypeChange(const QString& type);
    void processPerspectiveStrengthChange(int value);

private:
    QInputBox* rotationX;
    QInputBox* rotationY;
    QInputBox* rotationZ;
    QInputBox* translationX;
    QInputBox* translationY;
    QInputBox* zoomBox;
    QInputBox* ambientBox;
    QInputBox* diffuseBox;
    QInputBox* specularBox;
    QInputBox* strengthBox;
    // The only non-widget state. It starts default-constructed, and the background combo's initial
    // index is read from it.
    BackgroundGL background;
    QInputBox* scalingBox;
};

} // namespace voxira
