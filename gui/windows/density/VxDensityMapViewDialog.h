#pragma once

#include <QDialog>

#include "core/foundation/Vector.h"
#include "gui/windows/density/VxDensityMapViewConfig.h"

class QPushButton;

namespace voxira {

class VxDensityMapViewConfigEditor;

// Asks for the settings of a new density-map view.
class VxDensityMapViewDialog : public QDialog {
public:
    explicit VxDensityMapViewDialog(QWidget* parent = nullptr);
    ~VxDensityMapViewDialog() override;

    void setViewConfig(const VxDensityMapViewConfig& config);
    // range[0] and range[1]: the smallest and largest density.
    void setDensityRange(const Vector<float>& range);
    VxDensityMapViewConfig getViewConfig() const;

    VxDensityMapViewConfigEditor* editor() const { return configEditor; }
    QPushButton* okButton() const { return ok; }
    QPushButton* cancelButton() const { return cancel; }

private:
    VxDensityMapViewConfigEditor* configEditor;
    QPushButton* ok;
    QPushButton* cancel;
};

} // namespace voxira
