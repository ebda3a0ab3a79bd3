#pragma once

#include <QDialog>
#include <QStringList>

#include <string>

#include "core/stack/PixelCalibration.h"

class QPushButton;

namespace voxira {

class VxStackImageListEditor;
class VxStackPropertiesEditor;

// Gathers what a stack built from image files needs: a name, the default slice spacing, the
// pixel calibration (in the chosen unit) and the image files, one per slice, in sorted
// order. "Done" closes it only when every value is valid and a file is listed; it creates
// nothing itself.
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

    VxStackPropertiesEditor* propertiesEditor() const { return propertiesEditor_; }
    VxStackImageListEditor* imageListEditor() const { return imageListEditor_; }
    QPushButton* doneButton() const { return done_; }
    QPushButton* cancelButton() const { return cancel_; }

public slots:
    void validate();
    void cancel();

private:
    VxStackPropertiesEditor* propertiesEditor_;
    VxStackImageListEditor* imageListEditor_;
    QPushButton* done_;
    QPushButton* cancel_;
};

} // namespace voxira
