/*
 * Four radio buttons in one group choose intensity or one colour component, and the group stays
 * disabled unless setColorType sees a kind the user may choose. setColorType turns the stack's
 * colour kind into the checked button and the group's enabled state. getChannel reads the checked
 * button back as its code, and channelButton maps a code to its button.
 */
#include "gui/editing/VxChannelEditor.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace voxira {

namespace {

// Channel codes equal both the button order and the first four colour kinds, so a kind from 1 to 3
// is itself the button to check.
enum ChannelCode { IntensityChannel = 0, RedChannel = 1, GreenChannel = 2, BlueChannel = 3 };

// The kinds whose choice the user makes.
constexpr int colourImagesKind = 4;
constexpr int undeterminedKind = 5;

} // namespace

VxChannelEditor::VxChannelEditor(QWidget* parent)
    : QWidget(parent), group_(new QGroupBox(QStringLiteral("Channel selector "), this)),
      intensity_(new QRadioButton(QStringLiteral("Intensity"), group_)),
      red_(new QRadioButton(QStringLiteral("Red channel"), group_)),
      green_(new QRadioButton(QStringLiteral("Green channel"), group_)),
      blue_(new QRadioButton(QStringLiteral("Blue channel"), group_))
{
    auto* buttons = new QVBoxLayout(group_);
    buttons->setContentsMargins(5, 5, 5, 5);
    buttons->setSpacing(5);
    for (QRadioButton* b : {intensity_, red_, green_, blue_})
        buttons->addWidget(b);
    (new QVBoxLayout(this))->addWidget(group_);
    // The group starts disabled with no button checked, and getChannel then reports intensity.
    group_->setEnabled(false);
}

VxChannelEditor::~VxChannelEditor() = default;

void VxChannelEditor::setColorType(const ImageColorType& type)
{
    int checked = IntensityChannel;
    // Example: kind 2 checks green and disables the group; kinds 0, 4 and 5 check intensity, and
    // only 4 and 5 enable the group.
    if (type >= RedChannel && type <= BlueChannel)
        checked = type;
    else if (type != IntensityChannel && type != colourImagesKind && type != undeterminedKind)
        return;
    group_->setEnabled(type == colourImagesKind || type == undeterminedKind);
    // The buttons are exclusive: clearing the checked one is refused, and checking the named
    // one clears the others, so exactly that one ends up checked.
    for (int channel = IntensityChannel; channel <= BlueChannel; ++channel)
        channelButton(channel)->setChecked(channel == checked);
}

int VxChannelEditor::getChannel() const
{
    if (red_->isChecked()) return RedChannel;
    if (green_->isChecked()) return GreenChannel;
    if (blue_->isChecked()) return BlueChannel;
    return IntensityChannel;
}

void VxChannelEditor::setSelectorEnabled(bool enabled)
{
    group_->setEnabled(enabled);
}

QRadioButton* VxChannelEditor::channelButton(int channel) const
{
    switch (channel) {
    case RedChannel:
        return red_;
    case GreenChannel:
        return green_;
    case BlueChannel:
        return blue_;
    default:
        return intensity_;
    }
}

} // namespace voxira
