#pragma once

#include <QWidget>

#include <memory>

#include "core/foundation/Vector.h"
#include "core/stack/ModelItemProperties.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace voxira {

class VxLoadedValueSpinBox;

// How items draw: colour, vertex symbol, line width, point size, filling and 3-D visibility,
// each optional and blank when undefined.
class VxModelItemPropertiesEditor : public QWidget {
    Q_OBJECT

public:
    explicit VxModelItemPropertiesEditor(QWidget* parent);
    ~VxModelItemPropertiesEditor() override;

    // Nothing when the values equal those shown; otherwise loads them silently and emits
    // modified() once.
    void setProperties(const ModelItemProperties& properties);
    void clear();
    ModelItemProperties getProperties() const;

    // The combo entries in their order, as vertex symbol codes.
    static int symbolOfEntry(int entry);
    // The entry of a code, -1 for a code without entry.
    static int entryOfSymbol(int symbol);

public slots:
    void runColorSelection();

signals:
    void modified();

private:
    QPushButton* colorButton_;
    VxLoadedValueSpinBox* thickness_;
    VxLoadedValueSpinBox* pointSize_;
    QComboBox* vertexSymbol_;
    QCheckBox* filledIn_;
    QCheckBox* renderingVisible_;
    std::unique_ptr<Vector<int>> color_;
};

} // namespace voxira
