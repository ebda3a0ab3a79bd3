#pragma once

#include <QWidget>

#include "core/stack/ModelProperties.h"

class QCheckBox;
class QComboBox;

namespace voxira {

class VxLoadedValueSpinBox;

// The model-wide values of one model, or those several models share: an undefined value
// shows blank (no combo entry, an empty box, a partly checked box) and reads back undefined.
class VxModelPropertiesEditor : public QWidget {
    Q_OBJECT

public:
    explicit VxModelPropertiesEditor(QWidget* parent);
    ~VxModelPropertiesEditor() override;

    void setProperties(const ModelProperties& properties);
    void clear();
    ModelProperties getProperties() const;
    void setGeometryEnabled(bool enabled);

signals:
    // Also when loading changes a box or a check box.
    void modified();

private:
    QComboBox* primitive_;
    QComboBox* renderingMode_;
    VxLoadedValueSpinBox* transparency_;
    VxLoadedValueSpinBox* brilliancy_;
    VxLoadedValueSpinBox* quadMeshWidth_;
    VxLoadedValueSpinBox* quadMeshHeight_;
    QCheckBox* beginCap_;
    QCheckBox* endCap_;
    QCheckBox* ecoRendering_;
};

} // namespace voxira
