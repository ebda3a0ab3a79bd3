/*
 * Fills the two plain-text lines under a thumbnail from a slice's name and depth, and marks
 * selection by font weight and background colour.
 */
#include "gui/views/VxPanoramaLabel.h"

#include <QBoxLayout>
#include <QLabel>

#include "core/stack/StackSlice.h"

namespace voxira {

namespace {

constexpr int labelMaximumWidth = 256;

// Names come from stack files: never rich text.
QLabel* panoramaTextLine(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text shows a name with angle brackets as written instead of reading it as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The background of an unselected label, taken from the first label that asks.
const QColor& defaultBackground(const QWidget& label)
{
    // A function-local static, so it is read once; later labels, selected or not, restore this
    // same colour.
    static const QColor colour =
        label.palette().brush(label.palette().currentColorGroup(), label.backgroundRole()).color();
    return colour;
}

} // namespace

VxPanoramaLabel::VxPanoramaLabel(QWidget* parent)
    : QFrame(parent), nameLabel_(panoramaTextLine(QStringLiteral("<nameLabel>"), this)),
      depthLabel_(panoramaTextLine(QStringLiteral("<depthLabel>"), this))
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(nameLabel_);
    box->addWidget(depthLabel_);
    setMaximumWidth(labelMaximumWidth);
    setFocusPolicy(Qt::StrongFocus);
}

VxPanoramaLabel::~VxPanoramaLabel() = default;

void VxPanoramaLabel::setSlice(StackSlice& slice)
{
    nameLabel_->setText(QStringLiteral("Slice: ") + QString::fromStdString(slice.getName()));
    depthLabel_->setText(QStringLiteral("Depth: ") +
                         QString::number(slice.getAbsolutePosition(), 'g', 6));
}

void VxPanoramaLabel::setSelected(bool selected)
{
    // A default font, so each call sets the weight on the application font rather than on the
    // previous one.
    QFont font;
    font.setWeight(selected ? QFont::Bold : QFont::Normal);
    setFont(font);
    const QColor& normal = defaultBackground(*this);
    QPalette p = palette();
    p.setBrush(backgroundRole(), QBrush(selected ? QColor(Qt::darkGray) : normal));
    setPalette(p);
    // Without it the palette's background would not be painted behind the lines.
    setAutoFillBackground(true);
}

} // namespace voxira
