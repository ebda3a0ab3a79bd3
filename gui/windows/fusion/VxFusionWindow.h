#pragma once

#include <QWidget>

#include "gui/windows/fusion/VxFusionConfig.h"

class QTabWidget;

namespace voxira {

class ShapeViewerAttributesEditor;
class ViewerPosePanel;
class VxFusionWindowMediator;
class VxFusionWindowShapeTable;

// The window in which the user runs fusions and looks at their results: a 3-D viewer with its
// pose panel, a tab with the result shapes and their attributes, a tab with the density maps,
// and a status bar. It keeps its position and size in the settings and deletes itself when
// closed.
class VxFusionWindow : public QWidget {
    Q_OBJECT

public:
    static const char* const posKey;
    static const char* const sizeKey;

    VxFusionWindow();
    ~VxFusionWindow() override;

    // Two thirds of the desktop, widened (as far as the screen allows) so that the 3-D view
    // beside the panels is at least two thirds as wide as the window is high.
    QSize defaultSize() const;

    // The preset of the window's next run.
    void setConfiguration(const VxFusionConfig<float>& configuration);

    VxFusionWindowMediator* getMediator() const { return mediator; }
    VxFusionWindowShapeTable* getShapeTable() const { return shapeTable; }
    ShapeViewerAttributesEditor* getAttributesEditor() const { return attributesEditor; }
    ViewerPosePanel* getPosePanel() const { return posePanel; }
    QTabWidget* getTabs() const { return tabs; }

public slots:
    void togglePosePanelView();
    void toggleShapeTableView();
    void toggleAttributeEditorView();

private:
    VxFusionWindowMediator* mediator;
    VxFusionWindowShapeTable* shapeTable;
    ShapeViewerAttributesEditor* attributesEditor;
    ViewerPosePanel* posePanel;
    QTabWidget* tabs;
};

} // namespace voxira
