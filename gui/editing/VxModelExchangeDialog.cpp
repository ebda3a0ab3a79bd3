/*
 * Builds the transfer dialog: two columns, each a stack list, a label and a model list, with the >
 * and < buttons between them, all handed to a mediator that performs the transfers. Position and
 * size are restored from fixed settings keys and tracked under them, defaulting to a third of the
 * primary screen.
 */
#include "gui/editing/VxModelExchangeDialog.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "gui/editing/VxModelExchangeDialogMediator.h"
#include "gui/editing/VxModelListWidget.h"
#include "gui/shell/VxStackListWidget.h"
#include "gui/shell/VxWindowGeometrySettings.h"

namespace voxira {

namespace {

// The keys under which position and size persist; changing them loses the geometry users have
// already saved.
const char* const ExchangePosKey = "modelTransferDialog/pos";
const char* const ExchangeSizeKey = "modelTransferDialog/size";

QSize defaultExchangeSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the size falls back to 400 x 300; otherwise a 1920 x 1080 available
    // area gives 640 x 360.
    if (!screen) return QSize(400, 300);
    const QRect desktop = screen->availableGeometry();
    return QSize(qRound(desktop.width() / 3.0), qRound(desktop.height() / 3.0));
}

} // namespace

VxModelExchangeDialog::VxModelExchangeDialog(QWidget* parent) : QDialog(parent)
{
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::WinPanel);
    panel->setFrameShadow(QFrame::Raised);
    leftStackList_ = new VxStackListWidget(panel);
    rightStackList_ = new VxStackListWidget(panel);
    auto* leftLabel = new QLabel(QStringLiteral("Models:"), panel);
    auto* rightLabel = new QLabel(QStringLiteral("Models:"), panel);
    leftModelList_ = new VxModelListWidget(panel);
    rightModelList_ = new VxModelListWidget(panel);
    toRight_ = new QPushButton(QStringLiteral(">"), panel);
    toLeft_ = new QPushButton(QStringLiteral("<"), panel);
    auto* close = new QPushButton(QStringLiteral("Close"), this);

    // initialise lists every open stack on both sides and disables the model lists and arrows
    // until two matching stacks are chosen.
    mediator_ = std::make_unique<VxModelExchangeDialogMediator>(this);
    mediator_->setStackLists(leftStackList_, rightStackList_);
    mediator_->setLabels(leftLabel, rightLabel);
    mediator_->setModelLists(leftModelList_, rightModelList_);
    mediator_->setTransferButtons(toRight_, toLeft_);
    // Close only closes the window; transfers already took effect when their arrow was clicked.
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    mediator_->initialise();

    auto sideColumn = [](QWidget* stacks, QWidget* label, QWidget* models) {
        auto* column = new QVBoxLayout;
        column->setSpacing(5);
        // Stretch factors 1 and 2 give the model list twice the height of the stack list.
        column->addWidget(stacks, 1);
        column->addWidget(label);
        column->addWidget(models, 2);
        return column;
    };
    auto* middle = new QVBoxLayout;
    middle->setSpacing(5);
    middle->addStretch();
    middle->addWidget(toRight_);
    middle->addWidget(toLeft_);
    auto* columns = new QHBoxLayout(panel);
    columns->setSpacing(10);
    columns->addLayout(sideColumn(leftStackList_, leftLabel, leftModelList_));
    columns->addLayout(middle);
    columns->addLayout(sideColumn(rightStackList_, rightLabel, rightModelList_));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);

    // restore applies the saved geometry or the default size; track then keeps both keys up to
    // date.
    VxWindowGeometrySettings::restore(this, ExchangePosKey, ExchangeSizeKey, defaultExchangeSize());
    VxWindowGeometrySettings::track(this, ExchangePosKey, ExchangeSizeKey);
    setWindowTitle(QStringLiteral("Model transfer"));
}

VxModelExchangeDialog::~VxModelExchangeDialog() = default;

} // namespace voxira
