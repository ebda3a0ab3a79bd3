#pragma once

#include <QDialog>
#include <QStringList>

#include <string>

#include "core/stack/PixelCalibration.h"

class QDoubleSpinBox;
class QLineEdit;
class QListWidget;

namespace voxira {

// Gathers what a stack built from image files needs: a name, the slice spacing, the pixel
// size and the image files, one per slice, in sorted order.
class VxNewStackDialog : public QDialog {
    Q_OBJECT

public:
    VxNewStackDialog();
    ~VxNewStackDialog() override;

    std::string getName() const;
    void setName(const std::string& name);
    float getSliceSpacing() const;
    void setSliceSpacing(float spacing);
    PixelCalibration getPixelCalibration() const;
    void setPixelCalibration(const PixelCalibration& calibration);
    QStringList getImageFiles() const;
    void addImageFiles(const QStringList& files);

public slots:
    void validate();
    void cancel();

private:
    QLineEdit* name_;
    QDoubleSpinBox* spacing_;
    QDoubleSpinBox* pixelSize_;
    QListWidget* files_;
};

} // namespace voxira
