/*
 * Edits a pixel calibration with three line edits and a mode combo whose index picks the two
 * values the user gives. setCalibrationConfig disables the field of the derived value.
 * getPixelCalibration sets only the mode's two values on a fresh PixelCalibration and lets
 * complete() fill in the third. isValid checks that both given fields parse and that all three
 * results are finite and positive. setPixelCalibration writes all three fields whatever the mode.
 * The enum values must equal the combo entry positions, because currentIndex() is compared with
 * them directly.
 */
#include "gui/editing/VxPixelCalibrationEditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace voxira {

namespace {

// The enum values are the positions of the mode combo's entries, in the order the constructor adds
// them.
enum CalibrationMode { AspectAndWidth = 0, AspectAndHeight = 1, WidthAndHeight = 2 };

QString calibrationText(float value)
{
    // Six significant digits in 'g' format, so 1.0f shows as "1" and 0.333333343f as "0.333333".
    return QString::number(value, 'g', 6);
}

// The field's value, 0 when it is not a number (Qt gives infinity for one out of range).
float calibrationValue(const QLineEdit* field, bool* ok = nullptr)
{
    bool converted = false;
    // Text that does not parse, such as "abc", gives 0 and sets ok to false.
    const float value = field->text().toFloat(&converted);
    if (ok) *ok = converted;
    return converted ? value : 0.0f;
}

bool calibrationUsable(float value)
{
    // NaN, infinities, zero and negative values all fail.
    return std::isfinite(value) && value > 0.0f;
}

} // namespace

VxPixelCalibrationEditor::VxPixelCalibrationEditor(QWidget* parent)
    : QWidget(parent), aspectRatioLabel_(new QLabel(QStringLiteral("Aspect ratio"), this)),
      pixelWidthLabel_(new QLabel(QStringLiteral("Pixel width "), this)),
      pixelHeightLabel_(new QLabel(QStringLiteral("Pixel height"), this)),
      aspectRatio_(new QLineEdit(QStringLiteral("1.0"), this)),
      pixelWidth_(new QLineEdit(QStringLiteral("1.0"), this)),
      pixelHeight_(new QLineEdit(QStringLiteral("1.0"), this)), mode_(new QComboBox(this))
{
    mode_->addItem(QStringLiteral("Aspect ratio & Pixel width "));
    mode_->addItem(QStringLiteral("Aspect ratio & Pixel height"));
    mode_->addItem(QStringLiteral("Pixel width  & Pixel height"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(5);
    grid->addWidget(mode_, 0, 0, 1, 2);
    grid->addWidget(aspectRatioLabel_, 1, 0);
    grid->addWidget(aspectRatio_, 1, 1);
    grid->addWidget(pixelWidthLabel_, 2, 0);
    grid->addWidget(pixelWidth_, 2, 1);
    grid->addWidget(pixelHeightLabel_, 3, 0);
    grid->addWidget(pixelHeight_, 3, 1);

    for (QLineEdit* field : {aspectRatio_, pixelWidth_, pixelHeight_})
        connect(field, &QLineEdit::textEdited, this, &VxPixelCalibrationEditor::modified);
    // activated passes the chosen index, which becomes the mode. Changing the mode alone emits no
    // modified().
    connect(mode_, &QComboBox::activated, this, &VxPixelCalibrationEditor::setCalibrationConfig);
    // The combo starts at index 0, so enabling the fields for AspectAndWidth keeps the fields and
    // the combo in step.
    setCalibrationConfig(AspectAndWidth);
}

VxPixelCalibrationEditor::~VxPixelCalibrationEditor() = default;

void VxPixelCalibrationEditor::setCalibrationConfig(int mode)
{
    // Every widget is re-enabled first, so after a switch only the derived value's label and field
    // remain disabled.
    for (QWidget* w :
         std::initializer_list<QWidget*>{aspectRatioLabel_, pixelWidthLabel_, pixelHeightLabel_,
                                         aspectRatio_, pixelWidth_, pixelHeight_})
        w->setEnabled(true);
    switch (mode) {
    case AspectAndWidth:
        pixelHeightLabel_->setEnabled(false);
        pixelHeight_->setEnabled(false);
        break;
    case AspectAndHeight:
        pixelWidthLabel_->setEnabled(false);
        pixelWidth_->setEnabled(false);
        break;
    case WidthAndHeight:
        aspectRatioLabel_->setEnabled(false);
        aspectRatio_->setEnabled(false);
        break;
    // An unknown mode leaves all three fields enabled.
    default:
        break;
    }
}

void VxPixelCalibrationEditor::setPixelCalibration(const PixelCalibration& calibration)
{
    aspectRatio_->setText(calibrationText(calibration.getAspectRatio()));
    pixelWidth_->setText(calibrationText(calibration.getPixelWidth()));
    pixelHeight_->setText(calibrationText(calibration.getPixelHeight()));
}

PixelCalibration VxPixelCalibrationEditor::getPixelCalibration() const
{
    PixelCalibration calibration;
    switch (mode_->currentIndex()) {
    case AspectAndWidth:
        calibration.setAspectRatio(calibrationValue(aspectRatio_));
        calibration.setPixelWidth(calibrationValue(pixelWidth_));
        break;
    case AspectAndHeight:
        calibration.setAspectRatio(calibrationValue(aspectRatio_));
        calibration.setPixelHeight(calibrationValue(pixelHeight_));
        break;
    case WidthAndHeight:
        calibration.setPixelWidth(calibrationValue(pixelWidth_));
        calibration.setPixelHeight(calibrationValue(pixelHeight_));
        break;
    // With no current entry, index -1, the fresh calibration is returned without complete().
    default:
        return calibration;
    }
    // The mode's two values are set, and complete() fills in the remaining one.
    calibration.complete();
    return calibration;
}

bool VxPixelCalibrationEditor::isValid() const
{
    // A zero, negative or infinite value, given or derived, would reach the views and the
    // reconstruction, which divide by the aspect ratio and scale by the pixel size.
    const QLineEdit* first = pixelWidth_;
    // Width and height are the default pair, which covers WidthAndHeight and any other index.
    const QLineEdit* second = pixelHeight_;
    if (mode_->currentIndex() == AspectAndWidth) {
        first = aspectRatio_;
        second = pixelWidth_;
    } else if (mode_->currentIndex() == AspectAndHeight) {
        first = aspectRatio_;
        second = pixelHeight_;
    }
    bool firstOk = false;
    bool secondOk = false;
    calibrationValue(first, &firstOk);
    calibrationValue(second, &secondOk);
    // A given field that is not a number fails here, even though calibrationValue would have
    // returned 0 for it.
    if (!firstOk || !secondOk) return false;
    // Reading through getPixelCalibration also checks the derived value. A given width of "0"
    // parses but fails calibrationUsable.
    const PixelCalibration c = getPixelCalibration();
    return calibrationUsable(c.getAspectRatio()) && calibrationUsable(c.getPixelWidth()) &&
           calibrationUsable(c.getPixelHeight());
}

} // namespace voxira
