/*
 * Builds three checkable, auto-raised tool buttons in an exclusive group, lays them out in a tight
 * row pushed to the left, and maps each button's click to its own canvas-mode signal.
 */
#include "gui/shell/VxModeToolBar.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

#include "gui/shell/ToolIconSize.h"

namespace voxira {

namespace {

QToolButton* modeButton(QWidget* parent, const QString& toolTip, const QString& image)
{
    auto* button = new QToolButton(parent);
    button->setToolTip(toolTip);
    button->setIcon(QIcon(image));
    button->setIconSize(toolIconSize());
    button->setAutoRaise(true);
    // Checkable, so the group can show the current mode as the pressed button.
    button->setCheckable(true);
    return button;
}

} // namespace

VxModeToolBar::VxModeToolBar(QWidget* parent) : QFrame(parent)
{
    auto* bgfg = modeButton(this, tr("Show images and items"), ":/icons/images-and-items.xpm");
    auto* bg = modeButton(this, tr("Show images only"), ":/icons/images-only.xpm");
    auto* fg = modeButton(this, tr("Show items only"), ":/icons/items-only.xpm");
    auto* group = new QButtonGroup(this);
    // Exclusive: checking one button unchecks the others, and the checked button cannot be
    // unchecked by clicking it.
    group->setExclusive(true);
    group->addButton(bgfg);
    group->addButton(bg);
    group->addButton(fg);
    // This sets only the initial state; setChecked does not emit clicked, so no mode signal is
    // sent here.
    bgfg->setChecked(true);
    // clicked, not toggled, is connected, so clicking the button that is already checked still
    // emits its mode.
    connect(bgfg, &QToolButton::clicked, this, &VxModeToolBar::bgfgClicked);
    connect(bg, &QToolButton::clicked, this, &VxModeToolBar::bgClicked);
    connect(fg, &QToolButton::clicked, this, &VxModeToolBar::fgClicked);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(bgfg);
    layout->addWidget(bg);
    layout->addWidget(fg);
    layout->addStretch();
    // The minimum size is fixed to the hint, so the layout cannot squeeze the buttons below their
    // icons.
    setMinimumSize(minimumSizeHint());
}

void VxModeToolBar::bgfgClicked()
{
    emit modeClicked(CanvasModeImagesAndItems);
}

void VxModeToolBar::bgClicked()
{
    emit modeClicked(CanvasModeImages);
}

void VxModeToolBar::fgClicked()
{
    emit modeClicked(CanvasModeItems);
}

} // namespace voxira
