#pragma once

#include <QMetaType>
#include <QPointer>
#include <QWidget>

#include <vector>

#include "core/foundation/ProgressProxy.h"
#include "core/geometry/BoundingBox.h"
#include "core/gl/BoundingBoxPainterGL.h"
#include "core/gl/PainterGL.h"
#include "gui/windows/density/VxDensityMapViewConfig.h"
#include "gui/windows/viewer/ViewerCanvasGL.h"
#include "gui/windows/viewer/VxFusionShapeViewerPainterGL.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace voxira {

class VxDensityMap;
class VxDensityMapViewAttributesEditor;

// The "Density maps" tab of the fusion window: the maps computed from the current fusion
// result's shapes, each with its views in the fusion viewer (voxel counts or isosurfaces).
// New opens the density-mapping dialog and previews its grid box in the viewer; View adds a
// view; Save writes a map with its isosurface meshes. The widget owns its maps, their view
// painters and meshes; it refers to the viewer canvas and the shape painters. Poisson
// progress is relayed through the widget's proxy base. No exception leaves a slot: a failure
// is reported in a message box and leaves the list, the maps and the viewer as they were.
class VxDensityMappingWidget : public QWidget, public ProgressProxy {
    Q_OBJECT

public:
    explicit VxDensityMappingWidget(QWidget* parent = nullptr);
    ~VxDensityMappingWidget() override;

    void setViewerCanvas(ViewerCanvasGL* canvas);
    ViewerCanvasGL* getViewerCanvas() const { return canvas; }
    // Keeps a copy of the list; the painters are not owned.
    void setShapePainters(const std::vector<VxFusionShapeViewerPainterGL*>& painters);
    const std::vector<VxFusionShapeViewerPainterGL*>& getShapePainters() const
    {
        return shapePainters;
    }

    // The settings the next view dialog starts from.
    const VxDensityMapViewConfig& getViewConfig() const { return viewConfig; }
    // The grid-box preview while the density-mapping dialog is open; null otherwise.
    BoundingBoxPainterGL<float>* getBoxPainter() const { return boxPainter; }

    QTreeWidget* mapList() const { return list; }
    VxDensityMapViewAttributesEditor* attributesEditor() const { return editor; }
    QPushButton* newButton() const { return newBtn; }
    QPushButton* deleteButton() const { return deleteBtn; }
    QPushButton* infoButton() const { return infoBtn; }
    QPushButton* viewButton() const { return viewBtn; }
    QPushButton* saveButton() const { return saveBtn; }

public slots:
    void mapSelectionChange();
    void viewAttributesChange();
    void newButtonClick();
    void deleteButtonClick();
    void infoButtonClick();
    void viewButtonClick();
    void saveButtonClick();
    void boundingBoxChange(const BoundingBox<float>& box);

private:
    // Rebuilds the viewer's scene from its painters and repaints it.
    void refreshViewer();
    void repaintViewer();
    // Deletes a view's painter with the mesh it draws, after taking it out of the viewer.
    void releaseView(PainterGL<float>* view);
    // Releases the map's views, then deletes the map.
    void releaseMap(VxDensityMap* map);

    QTreeWidget* list;
    QPushButton* newBtn;
    QPushButton* deleteBtn;
    QPushButton* infoBtn;
    QPushButton* viewBtn;
    QPushButton* saveBtn;
    QPointer<ViewerCanvasGL> canvas;
    VxDensityMapViewAttributesEditor* editor;
    std::vector<VxFusionShapeViewerPainterGL*> shapePainters;
    VxDensityMapViewConfig viewConfig;
    BoundingBoxPainterGL<float>* boxPainter = nullptr;
};

// Registers the view painter pointer as a metatype under its own name. Safe to call often.
int registerDensityMapViewPointer();

} // namespace voxira

Q_DECLARE_METATYPE(voxira::PainterGL<float>*)
