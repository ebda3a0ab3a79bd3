#pragma once

#include <QWidget>

#include "core/stack/PixelCalibration.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace voxira {

// Edits a pixel calibration through two of its three values, chosen by the mode combo box
// (0 aspect ratio and width, 1 aspect ratio and height, 2 width and height); the third is
// derived and its field disabled. Every user edit emits modified().
class VxPixelCalibrationEditor : public QWidget {
    Q_OBJECT

public:
    explicit VxPixelCalibrationEditor(QWidget* parent = nullptr);
    ~VxPixelCalibrationEditor() override;

    // Shows the three values; neither the mode changes nor modified() is emitted.
    void setPixelCalibration(const PixelCalibration& calibration);
    // The two given values of the mode (0 for a field that is not a number) and the derived
    // one, in a new calibration's unit.
    PixelCalibration getPixelCalibration() const;
    // The two given values are numbers and, with the derived one, finite and positive.
    bool isValid() const;

    QComboBox* modeBox() const { return mode_; }
    QLineEdit* aspectRatioField() const { return aspectRatio_; }
    QLineEdit* pixelWidthField() const { return pixelWidth_; }
    QLineEdit* pixelHeightField() const { return pixelHeight_; }

signals:
    void modified();

public slots:
    void setCalibrationConfig(int mode);

private:
    QLabel* aspectRatioLabel_;
    QLabel* pixelWidthLabel_;
    QLabel* pixelHeightLabel_;
    QLineEdit* aspectRatio_;
    QLineEdit* pixelWidth_;
    QLineEdit* pixelHeight_;
    QComboBox* mode_;
};

} // namespace voxira
