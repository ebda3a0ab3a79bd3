/*
 * Builds the rendering window's row of tool buttons and turns their clicks into the toolbar's own
 * signals. Listeners connect to the toolbar, not to the buttons. Only the video button is kept as
 * a member, for getVideoButton and for recClicked, which resets it after each click.
 */
#include "gui/windows/rendering/VxRenderingToolbar.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

#include "gui/shell/ToolIconSize.h"

namespace voxira {

namespace {

QToolButton* renderingToolButton(QWidget* parent, const char* icon, const QString& text,
                                 const QString& toolTip, bool autoRaise)
{
    auto* b = new QToolButton(parent);
    // Icons come from the Qt resource tree; for example, "rendering-home" loads
    // ":/icons/rendering-home.xpm".
    b->setIcon(QIcon(QString::fromLatin1(":/icons/%1.xpm").arg(QLatin1String(icon))));
    b->setIconSize(toolIconSize());
    // An empty text or tooltip leaves that property of the button unset.
    if (!text.isEmpty()) b->setText(text);
    if (!toolTip.isEmpty()) b->setToolTip(toolTip);
    b->setAutoRaise(autoRaise);
    return b;
}

} // namespace

VxRenderingToolbar::VxRenderingToolbar(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    auto* home = renderingToolButton(this, "rendering-home", QString(),
                                     QStringLiteral("Reset transformations"), true);
    auto* rand = renderingToolButton(this, "rendering-random", QString(),
                                     QStringLiteral("Start/stop random rotation"), true);
    auto* snap = renderingToolButton(this, "rendering-snapshot", QString(),
                                     QStringLiteral("Snapshot"), true);
    videoButton_ = renderingToolButton(this, "rendering-video", QString(),
                                       QStringLiteral("Video start"), true);
    // The stack buttons show a letter and stay raised; the four tool buttons are flat until
    // hovered.
    auto* previous = renderingToolButton(this, "rendering-previous-stack", QStringLiteral("P"),
                                         QString(), false);
    auto* next =
        renderingToolButton(this, "rendering-next-stack", QStringLiteral("N"), QString(), false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    for (QToolButton* b : {home, rand, snap, videoButton_, previous, next})
        layout->addWidget(b);
    // The stretch keeps the buttons packed at the left edge.
    layout->addStretch(1);

    connect(home, &QToolButton::clicked, this, &VxRenderingToolbar::homeClicked);
    connect(rand, &QToolButton::clicked, this, &VxRenderingToolbar::randClicked);
    connect(snap, &QToolButton::clicked, this, &VxRenderingToolbar::snapshotClicked);
    // Both connections fire on one click, in this order: videoStartClicked is emitted before
    // recClicked runs.
    connect(videoButton_, &QToolButton::clicked, this, &VxRenderingToolbar::videoStartClicked);
    connect(videoButton_, &QToolButton::clicked, this, &VxRenderingToolbar::recClicked);
    connect(previous, &QToolButton::clicked, this, &VxRenderingToolbar::previousStackClicked);
    connect(next, &QToolButton::clicked, this, &VxRenderingToolbar::nextStackClicked);
    // The toolbar cannot shrink below the room its buttons need.
    setMinimumSize(minimumSizeHint());
}

void VxRenderingToolbar::recClicked()
{
    // Runs after each video click, so any checkable state set on the button elsewhere lasts only
    // until its next click.
    videoButton_->setCheckable(false);
}

} // namespace voxira
