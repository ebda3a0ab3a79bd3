#pragma once

#include <QWidget>

#include "core/foundation/Vector.h"
#include "gui/windows/spots/VxSpotExtractionConfig.h"

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace voxira {

// Edits a spot extraction record: the filters with their radii, the resizing (kept hidden;
// its state still travels with the record) and the results. Each resizing axis couples its
// size with its resolution so that their product stays the stack's extent on that axis.
class VxSpotExtractionConfigEditor : public QWidget {
    Q_OBJECT

public:
    explicit VxSpotExtractionConfigEditor(QWidget* parent);
    ~VxSpotExtractionConfigEditor() override;

    // Every control but the basename, which always starts as "spot".
    void setConfig(const VxSpotExtractionConfig& config);
    // The defaults with the controls' values; the volume size stays empty.
    VxSpotExtractionConfig getConfig() const;

    QGroupBox* resizingGroup() const { return resizeGroup_; }
    QSpinBox* sizeBox(int axis) const { return sizeBoxes_[axis]; }
    QDoubleSpinBox* resolutionBox(int axis) const { return resolutionBoxes_[axis]; }
    QLineEdit* basenameEdit() const { return basename_; }

public slots:
    void xSizeChange(int size);
    void ySizeChange(int size);
    void zSizeChange(int size);
    void xResolutionChange(double resolution);
    void yResolutionChange(double resolution);
    void zResolutionChange(double resolution);

private:
    void sizeChange(int axis, int size);
    void resolutionChange(int axis, double resolution);

    Vector<int> stackSize;
    Vector<double> stackResolution;

    QGroupBox* resizeGroup_;
    QSpinBox* sizeBoxes_[3];
    QDoubleSpinBox* resolutionBoxes_[3];
    QGroupBox* smoothingGroup_;
    QRadioButton* average_;
    QRadioButton* median_;
    QRadioButton* gaussian_;
    QSpinBox* smoothingRadius_;
    QGroupBox* topHatGroup_;
    QRadioButton* flat_;
    QRadioButton* spherical_;
    QSpinBox* topHatRadius_;
    QGroupBox* isotropyGroup_;
    QSpinBox* isotropyRadius_;
    QCheckBox* oneModelPerSpot_;
    QCheckBox* equivalentSpheres_;
    QLineEdit* basename_;
};

} // namespace voxira
