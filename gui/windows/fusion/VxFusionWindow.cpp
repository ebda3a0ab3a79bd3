/*
 * Builds the fusion window. It creates the attribute editor, shape table, pose panel, GL canvas,
 * density mapping widget and status bar, and hands each one to a VxFusionWindowMediator. It then
 * lays them out around the canvas under a menu bar whose Normalize and Pose menus the mediator
 * fills. The mediator holds the fusion logic; the window only toggles panel visibility and works
 * out its own default size. Geometry is restored from the settings keys and then tracked, so later
 * moves and resizes are saved.
 */
#include "gui/windows/fusion/VxFusionWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/shell/DesktopFraction.h"
#include "gui/shell/VxStatusBar.h"
#include "gui/shell/VxWindowGeometrySettings.h"
#include "gui/windows/density/VxDensityMappingWidget.h"
#include "gui/windows/fusion/VxFusionWindowMediator.h"
#include "gui/windows/viewer/ShapeViewerAttributesEditor.h"
#include "gui/windows/viewer/ViewerCanvasGL.h"
#include "gui/windows/viewer/ViewerPosePanel.h"
#include "gui/windows/viewer/VxFusionWindowShapeTable.h"

namespace voxira {

const char* const VxFusionWindow::posKey = "fusionWindow/pos";
const char* const VxFusionWindow::sizeKey = "fusionWindow/size";

VxFusionWindow::VxFusionWindow() : QWidget(nullptr)
{
    attributesEditor = new ShapeViewerAttributesEditor(this);
    attributesEditor->setImmediateMode(true);
    shapeTable = new VxFusionWindowShapeTable(this);
    posePanel = new ViewerPosePanel(this);
    auto* canvas = new ViewerCanvasGL(this);
    auto* densityMappingWidget = new VxDensityMappingWidget(this);
    auto* statusBar = new VxStatusBar(this);
    mediator = new VxFusionWindowMediator(this);

    // Every widget must reach the mediator before initialize, because initialize and the Idle
    // state it enters use the canvas, density widget, table, editor and pose panel.
    mediator->setAttributesEditor(attributesEditor);
    mediator->setCanvas(canvas);
    mediator->setShapeTable(shapeTable);
    mediator->setPosePanel(posePanel);
    mediator->setDensityMappingWidget(densityMappingWidget);
    mediator->setStatusBar(statusBar);
    mediator->initialize();

    auto* menuBar = new QMenuBar(this);
    mediator->addNormalizeActions(menuBar->addMenu(QStringLiteral("Normalize")));
    mediator->populateMenu(menuBar->addMenu(QStringLiteral("Pose")));
    QMenu* view = menuBar->addMenu(QStringLiteral("View"));
    // Each View toggle starts checked because the panels start visible; the slot flips visibility
    // from the widget's own hidden state, not from the action's check state.
    const auto addToggle = [this, view](const QString& text, void (VxFusionWindow::*slot)()) {
        QAction* action = view->addAction(text);
        action->setCheckable(true);
        action->setChecked(true);
        connect(action, &QAction::triggered, this, slot);
    };
    addToggle(QStringLiteral("Pose panel"), &VxFusionWindow::togglePosePanelView);
    addToggle(QStringLiteral("Shape table"), &VxFusionWindow::toggleShapeTableView);
    addToggle(QStringLiteral("Attribute panel"), &VxFusionWindow::toggleAttributeEditorView);

    tabs = new QTabWidget(this);
    auto* shapesPage = new QWidget;
    auto* shapesLayout = new QVBoxLayout(shapesPage);
    shapesLayout->setSpacing(0);
    shapesLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch above pushes table and editor to the bottom, and the table's factor of 1 gives
    // it extra height ahead of the zero-factor editor.
    shapesLayout->addStretch();
    shapesLayout->addWidget(shapeTable, 1);
    shapesLayout->addWidget(attributesEditor, 0);
    tabs->addTab(shapesPage, QStringLiteral("Shapes"));
    auto* mapsPage = new QWidget;
    auto* mapsLayout = new QVBoxLayout(mapsPage);
    mapsLayout->addWidget(densityMappingWidget);
    tabs->addTab(mapsPage, QStringLiteral("Density maps"));

    // The tabs keep their own width (as the pose panel does); the 3-D view takes the rest.
    tabs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* viewerRow = new QHBoxLayout;
    viewerRow->setContentsMargins(5, 5, 5, 5);
    viewerRow->setSpacing(5);
    viewerRow->addWidget(posePanel);
    viewerRow->addWidget(canvas, 1);
    viewerRow->addWidget(tabs);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menuBar);
    layout->addLayout(viewerRow);
    layout->addWidget(statusBar);

    // defaultSize reads the pose panel's and tabs' size hints, so it can only be called once they
    // are built and laid out.
    VxWindowGeometrySettings::restore(this, posKey, sizeKey, defaultSize());
    VxWindowGeometrySettings::track(this, posKey, sizeKey);

    setWindowTitle(QStringLiteral("Normalization"));
    setAttribute(Qt::WA_DeleteOnClose);
}

// The mediator is deleted here, while the canvas, density widget and other children still exist,
// because its destructor stops a running fusion and removes painters from them.
VxFusionWindow::~VxFusionWindow()
{
    delete mediator;
}

QSize VxFusionWindow::defaultSize() const
{
    // Example: if the fraction gives 1200 by 800 and the panels need 300 + 400 + 20 = 720, wanted
    // is 720 + 800*2/3 = 720 + 533 = 1253, which is over 1200, so the width becomes 1253 unless
    // the primary screen's available width is smaller.
    QSize size = desktopFraction(2.0 / 3.0);
    // The row's margins and spacing take 20 pixels.
    const int panels = posePanel->sizeHint().width() + tabs->sizeHint().width() + 20;
    const int wanted = panels + size.height() * 2 / 3;
    if (wanted > size.width()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        size.setWidth(std::min(wanted, screen->availableGeometry().width()));
    }
    return size;
}

void VxFusionWindow::setConfiguration(const VxFusionConfig<float>& configuration)
{
    mediator->setConfiguration(configuration);
}

void VxFusionWindow::togglePosePanelView()
{
    posePanel->setVisible(posePanel->isHidden());
}

void VxFusionWindow::toggleShapeTableView()
{
    shapeTable->setVisible(shapeTable->isHidden());
}

void VxFusionWindow::toggleAttributeEditorView()
{
    attributesEditor->setVisible(attributesEditor->isHidden());
}

} // namespace voxira
