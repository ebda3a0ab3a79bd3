#pragma once

#include <QWidget>

#include "core/geometry/BoundingBox.h"
#include "gui/windows/density/VxDensityMappingConfig.h"

class QComboBox;

namespace voxira {

class VxDensityMappingConfigEditorKdTree;
class VxDensityMappingConfigEditorKernel;
class VxDensityMappingGridEditor;

// Sets up a density map: start from the default or an existing map's configuration, choose
// the method, the grid and the Poisson neighbour rank. The configuration it returns holds
// the method, the grid and k; name, shapes and masks are the caller's.
class VxDensityMappingConfigEditor : public QWidget {
    Q_OBJECT

public:
    explicit VxDensityMappingConfigEditor(QWidget* parent = nullptr);
    ~VxDensityMappingConfigEditor() override;

    // Offers the configuration under its name.
    void addConfig(const VxDensityMappingConfig& config);
    void setBoundingBox(const BoundingBox<float>& box);
    VxDensityMappingConfig getConfig() const;
    // Shows the method and the grid; k stays as it is.
    void setConfig(const VxDensityMappingConfig& config);

    QComboBox* configChoice() const { return configs; }
    QComboBox* methodChoice() const { return methods; }
    VxDensityMappingGridEditor* gridEditor() const { return grid; }
    VxDensityMappingConfigEditorKernel* kernelEditor() const { return kernel; }
    VxDensityMappingConfigEditorKdTree* kdTreeEditor() const { return kdTree; }

public slots:
    void methodActivated(int index);
    void existingConfigActivated(int index);

signals:
    void boundingBoxChanged(const BoundingBox<float>& box);

private:
    QComboBox* configs;
    QComboBox* methods;
    VxDensityMappingGridEditor* grid;
    VxDensityMappingConfigEditorKernel* kernel;
    VxDensityMappingConfigEditorKdTree* kdTree;
};

} // namespace voxira
