#pragma once

#include <QFrame>

#include <string>

#include "core/stack/LengthUnit.h"
#include "core/stack/PixelCalibration.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace voxira {

class VxPixelCalibrationEditor;

// Shows and collects the name, length unit, slice spacing, pixel calibration and image path
// policy of a stack, or of a slice (slice mode: the unit is its stack's and cannot be
// changed). Every user edit emits modified(); the validity tests tell the dialogs whether
// the values may be used. Names pass as UTF-8.
class VxStackPropertiesEditor : public QFrame {
    Q_OBJECT

public:
    VxStackPropertiesEditor(QWidget* parent, bool sliceMode);
    ~VxStackPropertiesEditor() override;

    void setName(const std::string& name, bool select);
    std::string getName() const;
    // An exponent missing from the unit list leaves the selection as it is.
    void setLengthUnit(const LengthUnit& unit);
    LengthUnit getLengthUnit() const;
    void setSliceSpacing(float spacing);
    // 0 when the field is not a number.
    float getSliceSpacing() const;
    void setPixelCalibration(const PixelCalibration& calibration);
    // The calibration editor's values in the selected unit.
    PixelCalibration getPixelCalibration() const;
    void setAbsoluteImagesPathPolicy(bool absolute);
    bool getAbsoluteImagesPathPolicy() const;

    bool isNameValid() const;
    // A finite number: "nan" and "inf" would make every later depth unusable.
    bool isSliceSpacingValid() const;
    bool isPixelCalibrationValid() const;

    QGroupBox* groupBox() const { return group_; }
    QCheckBox* absolutePathBox() const { return absolutePath_; }
    QComboBox* unitBox() const { return unit_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* spacingField() const { return spacing_; }
    VxPixelCalibrationEditor* calibrationEditor() const { return calibration_; }

signals:
    void modified();

private:
    QGroupBox* group_;
    QCheckBox* absolutePath_;
    QComboBox* unit_;
    QLineEdit* name_;
    QLineEdit* spacing_;
    VxPixelCalibrationEditor* calibration_;
};

} // namespace voxira
