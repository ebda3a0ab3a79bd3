/*
 * Builds the analysis window: item, slice and model pages in tabs, all handed to one mediator. The
 * mediator fills the pages from the stack, and the File and Edit menus call it to save or copy the
 * visible page. The window's position and size are restored from the settings and then tracked
 * under the same keys. The window deletes itself when closed, and its destructor deletes the
 * mediator, which has no parent.
 */
#include "gui/windows/analysis/VxAnalysisWindow.h"

#include <QMenuBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/shell/DesktopFraction.h"
#include "gui/shell/VxWindowGeometrySettings.h"
#include "gui/windows/analysis/VxAnalysisWindowMediator.h"
#include "gui/windows/analysis/VxModelAnalysisWidget.h"
#include "gui/windows/analysis/VxModelItemAnalysisWidget.h"
#include "gui/windows/analysis/VxSliceAnalysisTable.h"

namespace voxira {

namespace {

const QString analysisPosKey = QStringLiteral("analysisWindow/pos");
const QString analysisSizeKey = QStringLiteral("analysisWindow/size");

} // namespace

// The pages are created without a parent; addTab below reparents them into the tab widget, which
// the window owns.
VxAnalysisWindow::VxAnalysisWindow()
    : QWidget(nullptr), itemWidget_(new VxModelItemAnalysisWidget(nullptr)),
      sliceTable_(new VxSliceAnalysisTable(nullptr)),
      modelWidget_(new VxModelAnalysisWidget(nullptr)), mediator_(new VxAnalysisWindowMediator)
{
    // The pages are given to the mediator before any stack, so a later setStack reaches all three.
    mediator_->setItemAnalysisWidget(itemWidget_);
    mediator_->setSliceAnalysisTable(sliceTable_);
    mediator_->setModelAnalysisWidget(modelWidget_);

    auto* tabs = new QTabWidget(this);
    tabs->addTab(itemWidget_, QStringLiteral("Items"));
    // Tool tip indices follow the addTab order: 0 items, 1 slices, 2 models.
    tabs->setTabToolTip(0, QStringLiteral("Displays analysis of 2D individual items"));
    tabs->addTab(sliceTable_, QStringLiteral("Slices"));
    tabs->setTabToolTip(1, QStringLiteral("Displays analysis of 2D slices contents"));
    tabs->addTab(modelWidget_, QStringLiteral("Models"));
    tabs->setTabToolTip(2, QStringLiteral("Displays analysis of 3D models"));

    auto* menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Close"), QKeySequence(Qt::CTRL | Qt::Key_W), this,
                    &QWidget::close);
    // Save and Copy go to the mediator, which acts on whichever page is visible.
    file->addAction(QStringLiteral("Save ..."), QKeySequence(Qt::CTRL | Qt::Key_S), mediator_,
                    &VxAnalysisWindowMediator::saveCurrentSheet);
    QMenu* edit = menuBar->addMenu(QStringLiteral("Edit"));
    edit->addAction(QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), mediator_,
                    &VxAnalysisWindowMediator::copySelection);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A plain QWidget has no menu bar of its own, so the layout places this one above the tabs.
    layout->setMenuBar(menuBar);
    layout->addWidget(tabs);

    // The saved geometry is applied first, with defaultSize() passed for the size; then the same
    // keys are tracked.
    VxWindowGeometrySettings::restore(this, analysisPosKey, analysisSizeKey, defaultSize());
    VxWindowGeometrySettings::track(this, analysisPosKey, analysisSizeKey);

    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Voxira - Analysis"));
    show();
}

VxAnalysisWindow::~VxAnalysisWindow()
{
    // The mediator was created without a QObject parent, so only this delete frees it.
    delete mediator_;
}

QSize VxAnalysisWindow::defaultSize()
{
    return desktopFraction(2.0 / 3.0);
}

void VxAnalysisWindow::setStack(VxStack* stack)
{
    mediator_->setStack(stack);
}

} // namespace voxira
