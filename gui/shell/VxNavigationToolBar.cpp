/*
 * Builds four flat slice-navigation buttons in a tight row, and forwards each button's click
 * straight to a signal of the same meaning.
 */
#include "gui/shell/VxNavigationToolBar.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

#include "gui/shell/ToolIconSize.h"

namespace voxira {

namespace {

// These buttons are not checkable: they issue a step rather than show a state.
QToolButton* navigationButton(QWidget* parent, const QString& toolTip, const QString& image)
{
    auto* button = new QToolButton(parent);
    button->setToolTip(toolTip);
    button->setIcon(QIcon(image));
    button->setIconSize(toolIconSize());
    button->setAutoRaise(true);
    return button;
}

} // namespace

VxNavigationToolBar::VxNavigationToolBar(QWidget* parent) : QFrame(parent)
{
    auto* last = navigationButton(this, tr("Last slice"), ":/icons/last-slice.xpm");
    // "next" is the upper slice and "previous" the lower, matching a stack drawn with its first
    // slice at the bottom.
    auto* next = navigationButton(this, tr("Upper slice"), ":/icons/upper-slice.xpm");
    auto* previous = navigationButton(this, tr("Lower slice"), ":/icons/lower-slice.xpm");
    auto* first = navigationButton(this, tr("First slice"), ":/icons/first-slice.xpm");
    // Signal-to-signal connections forward each click unchanged.
    connect(last, &QToolButton::clicked, this, &VxNavigationToolBar::lastClicked);
    connect(next, &QToolButton::clicked, this, &VxNavigationToolBar::nextClicked);
    connect(previous, &QToolButton::clicked, this, &VxNavigationToolBar::previousClicked);
    connect(first, &QToolButton::clicked, this, &VxNavigationToolBar::firstClicked);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(last);
    layout->addWidget(next);
    layout->addWidget(previous);
    layout->addWidget(first);
    // The stretch keeps the buttons packed at the left as the frame widens.
    layout->addStretch();
    setMinimumSize(minimumSizeHint());
}

} // namespace voxira
