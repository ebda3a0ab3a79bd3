#pragma once

#include <QDialog>

#include <vector>

#include "core/geometry/BoundingBox.h"
#include "gui/windows/density/VxDensityMappingConfig.h"
#include "gui/windows/viewer/VxFusionShapeViewerPainterGL.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace voxira {

class VxDensityMappingConfigEditor;
class VxFusionWindowShapeTable;

// Sets up a new density map: the point sets, the closed surfaces that restrict it, its name
// and the method and grid. OK needs a selected point set and a grid the method can fill.
// Position and size live in the settings store.
class VxDensityMappingDialog : public QDialog {
    Q_OBJECT

public:
    explicit VxDensityMappingDialog(QWidget* parent = nullptr);
    ~VxDensityMappingDialog() override;

    // Lists point sets and closed surfaces; other shapes are not offered.
    void setShapePainters(const std::vector<VxFusionShapeViewerPainterGL*>& painters);
    void addConfig(const VxDensityMappingConfig& config);
    VxDensityMappingConfig getConfig() const;

    QLineEdit* nameField() const { return name; }
    VxFusionWindowShapeTable* pointSetTable() const { return pointSets; }
    VxFusionWindowShapeTable* surfaceTable() const { return surfaces; }
    VxDensityMappingConfigEditor* configEditor() const { return editor; }
    QPushButton* okButton() const { return ok; }
    QPushButton* cancelButton() const { return cancel; }
    // Says why OK is disabled while no point set is chosen; hidden otherwise.
    QLabel* okReason() const { return reason; }

public slots:
    void shapeSelectionChange();

signals:
    void boundingBoxChanged(const BoundingBox<float>& box);

private:
    void updateOk();

    QLineEdit* name;
    VxFusionWindowShapeTable* pointSets;
    VxFusionWindowShapeTable* surfaces;
    VxDensityMappingConfigEditor* editor;
    QPushButton* ok;
    QPushButton* cancel;
    QLabel* reason;
};

} // namespace voxira
