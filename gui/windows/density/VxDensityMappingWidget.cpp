/*
 * Keeps the density maps of the fusion result in a two-level tree. Each top-level item carries a
 * VxDensityMap pointer in its user-role data, and each child item carries a view painter pointer;
 * the widget deletes what those pointers own. New runs the density-mapping dialog, showing its box
 * in the viewer through boundingBoxChange until the dialog closes, then computes the map. View
 * turns one map into a voxel-count painter or an isosurface mesh painter on the canvas, and Save
 * writes the selected map with its meshes. The selection decides which buttons and the attribute
 * editor are enabled. Attribute edits, New, View and Save run through guarded, which turns an
 * exception into a message box.
 */
#include "gui/windows/density/VxDensityMappingWidget.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "core/foundation/Exception.h"
#include "core/fusion/HistogramDensityEstimator.h"
#include "core/fusion/MarchingCubes.h"
#include "core/geometry/Grid.h"
#include "core/geometry/TriMesh.h"
#include "core/gl/ShapePainterGL.h"
#include "core/gl/TriMeshPainterGL.h"
#include "core/gl/VoxelMatrixPainterGL.h"
#include "core/linalg/RandomGenerator.h"
#include "gui/shell/StatusNote.h"
#include "gui/shell/VxExceptionBox.h"
#include "gui/shell/VxPrompter.h"
#include "gui/shell/WaitCursor.h"
#include "gui/windows/density/VxDensityMap.h"
#include "gui/windows/density/VxDensityMapViewAttributesEditor.h"
#include "gui/windows/density/VxDensityMapViewDialog.h"
#include "gui/windows/density/VxDensityMappingDialog.h"

namespace voxira {

namespace {

// Passed to throwFileError as the place an existing mesh file was found.
constexpr const char* saveWhere = "void VxDensityMappingWidget::saveButtonClick()";

// Valid only for a top-level item, whose column-0 user data was set from a VxDensityMap pointer in
// newButtonClick.
VxDensityMap* mapOf(const QTreeWidgetItem* item)
{
    return item->data(0, Qt::UserRole).value<VxDensityMap*>();
}

// Valid only for a child item, whose user data was set from a view painter in viewButtonClick.
PainterGL<float>* viewOf(const QTreeWidgetItem* item)
{
    return item->data(0, Qt::UserRole).value<PainterGL<float>*>();
}

ShapePainterGL<float>* shapeViewOf(const QTreeWidgetItem* item)
{
    // A top-level item holds a map pointer, not a painter, so it must never reach the cast below.
    if (!item->parent()) return nullptr;
    return dynamic_cast<ShapePainterGL<float>*>(viewOf(item));
}

// The box whose cell centres are the map's voxels. A histogram voxel is the centre of its
// cell of the grid; a Poisson voxel is a node, the nodes running from face to face, so the
// grid's box is widened by half a node step on each side.
BoundingBox<float> voxelCentreBox(const VxDensityMap& map)
{
    // Example for Poisson: extents 10 with 11 counts give a node step of 10 / 10 = 1 and a margin
    // of 0.5, so the box [0, 10] becomes [-0.5, 10.5]. Its 11 cells of width 1 have their centres
    // at 0, 1, …, 10, which are the nodes.
    const Grid<float>& grid = map.getConfig().getGrid();
    BoundingBox<float> box = grid.boundingBox();
    if (map.getConfig().getMethod() != VxDensityMappingConfig::Poisson) return box;
    const Vector<float> extents = box.extents();
    Vector<float> margin(3);
    for (int i = 0; i < 3; ++i)
        margin[i] = extents[i] / float(grid.counts()[i] - 1) / 2;
    box.enlarge(margin);
    return box;
}

// The grid with the same counts over that box.
Grid<float> voxelCentreGrid(const VxDensityMap& map)
{
    Grid<float> grid;
    grid.setBoundingBox(voxelCentreBox(map));
    grid.setCounts(map.getConfig().getGrid().counts());
    return grid;
}

Vector<int> randomViewColor()
{
    // Seeded from the clock in whole seconds: views made within one second share a colour.
    RandomGenerator generator;
    Vector<int> color(3);
    for (int i = 0; i < 3; ++i)
        color[i] = generator.uniformInt(255);
    return color;
}

// The isosurface in the coordinates of the fusion result.
std::unique_ptr<TriMesh<float>> isosurface(const VxDensityMap& map, float isoValue)
{
    // The cell sizes come from the density's own rows, columns and planes, not from the config
    // grid's counts.
    const VoxelMatrix<float>& density = map.getDensity();
    MarchingCubes<float> cubes;
    auto mesh = std::make_unique<TriMesh<float>>(cubes.extract(density, isoValue, true));
    const BoundingBox<float> box = voxelCentreBox(map);
    const Vector<float> extents = box.extents();
    const int counts[3] = {density.getRows(), density.getCols(), density.getPlanes()};
    Vector<float> step(3), offset(3);
    for (int i = 0; i < 3; ++i) {
        // A vertex at voxel index i is scaled to i·step and then shifted by min + step/2, so it
        // lands on the centre of cell i. With the box [-0.5, 10.5] and 11 voxels, the step is 1
        // and the offset is 0.
        step[i] = extents[i] / float(counts[i]);
        offset[i] = box.min()[i] + step[i] / 2;
    }
    mesh->scale(step);
    mesh->translate(offset);
    return mesh;
}

// Runs a slot's work and reports what it throws in a message box; a file error names its file.
template <class Command> void guarded(QWidget* parent, Command&& command)
{
    // FileError is caught before the catch-all so that its file name can be added to the report.
    // It is also echoed to standard output.
    try {
        std::forward<Command>(command)();
    } catch (const FileError& e) {
        QString text = VxExceptionBox::report(std::current_exception());
        if (!e.getFileName().empty())
            text += QStringLiteral("\n  File: ") + QFile::decodeName(e.getFileName().c_str());
        std::cout << "*** Exception ***" << std::endl << text.toStdString() << std::endl;
        VxPrompter::message(QMessageBox::Critical, parent, QStringLiteral("Error"), text,
                            QMessageBox::Ok, QMessageBox::NoButton, true);
    } catch (...) {
        VxExceptionBox::show(parent, std::current_exception());
    }
}

// The file of view i's mesh when the map is saved as fileName.
std::string meshFileName(const QString& fileName, int i)
{
    // Example: the answer "maps/a.vm" with i = 3 gives "maps/a.vm-03.tm". The index is the view's
    // position among all of the map's views, so a voxel-count view leaves a gap in the numbering.
    const QString name = QString::asprintf("%s-%02d", fileName.toUtf8().constData(), i);
    return QFile::encodeName(name).toStdString() + ".tm";
}

} // namespace

VxDensityMappingWidget::VxDensityMappingWidget(QWidget* parent)
    : QWidget(parent), list(new QTreeWidget), newBtn(new QPushButton(QStringLiteral("New"))),
      deleteBtn(new QPushButton(QStringLiteral("Delete"))),
      infoBtn(new QPushButton(QStringLiteral("Info"))),
      viewBtn(new QPushButton(QStringLiteral("View"))),
      saveBtn(new QPushButton(QStringLiteral("Save"))), editor(new VxDensityMapViewAttributesEditor)
{
    // The pointer types must be registered before QVariant::fromValue stores them in item data.
    registerDensityMapPointer();
    registerDensityMapViewPointer();

    // Every button except New starts disabled until mapSelectionChange enables it for a selection.
    list->setColumnCount(1);
    list->setHeaderLabels(QStringList(QStringLiteral("Density maps")));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    editor->setImmediateMode(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(editor);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newBtn);
    buttons->addWidget(deleteBtn);
    buttons->addWidget(infoBtn);
    buttons->addWidget(viewBtn);
    buttons->addWidget(saveBtn);
    layout->addLayout(buttons);

    deleteBtn->setEnabled(false);
    infoBtn->setEnabled(false);
    viewBtn->setEnabled(false);
    saveBtn->setEnabled(false);

    connect(list, &QTreeWidget::itemSelectionChanged, this,
            &VxDensityMappingWidget::mapSelectionChange);
    connect(editor, &ShapeViewerAttributesEditor::attributesChanged, this,
            &VxDensityMappingWidget::viewAttributesChange);
    connect(newBtn, &QPushButton::clicked, this, &VxDensityMappingWidget::newButtonClick);
    connect(deleteBtn, &QPushButton::clicked, this, &VxDensityMappingWidget::deleteButtonClick);
    connect(infoBtn, &QPushButton::clicked, this, &VxDensityMappingWidget::infoButtonClick);
    connect(viewBtn, &QPushButton::clicked, this, &VxDensityMappingWidget::viewButtonClick);
    connect(saveBtn, &QPushButton::clicked, this, &VxDensityMappingWidget::saveButtonClick);
}

// The item data holds raw pointers that list->clear() does not delete. That is why each map, with
// its views, is released before the items go.
VxDensityMappingWidget::~VxDensityMappingWidget()
{
    // The list goes with the widget's children; its items must not call back meanwhile.
    list->disconnect(this);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        releaseMap(mapOf(list->topLevelItem(i)));
    }
    list->clear();
    // The preview painter exists only while the density-mapping dialog is open, but the widget can
    // be destroyed during that time.
    if (boxPainter) {
        if (canvas) canvas->removePainter(boxPainter);
        delete boxPainter;
    }
}

void VxDensityMappingWidget::setViewerCanvas(ViewerCanvasGL* c)
{
    // The canvas is held through QPointer, so every later null check also covers a canvas that has
    // since been deleted.
    canvas = c;
}

void VxDensityMappingWidget::setShapePainters(
    const std::vector<VxFusionShapeViewerPainterGL*>& painters)
{
    shapePainters = painters;
}

void VxDensityMappingWidget::refreshViewer()
{
    if (canvas) canvas->refit();
}

void VxDensityMappingWidget::repaintViewer()
{
    if (canvas) canvas->repaint();
}

void VxDensityMappingWidget::releaseView(PainterGL<float>* view)
{
    if (canvas) canvas->removePainter(view);
    // A shape painter's shape is deleted before the painter, because the widget owns each mesh it
    // created in viewButtonClick.
    if (auto* shapeView = dynamic_cast<ShapePainterGL<float>*>(view)) delete shapeView->getShape();
    delete view;
}

void VxDensityMappingWidget::releaseMap(VxDensityMap* map)
{
    // The views are released before the map itself is deleted.
    for (PainterGL<float>* view : map->getViews())
        releaseView(view);
    delete map;
}

// The attributes of all selected shape views are merged for display. The editor is enabled only
// when at least one shape view is selected. View and Save need exactly one top-level item and
// nothing else selected.
void VxDensityMappingWidget::mapSelectionChange()
{
    ShapePainterAttributesGL attributes;
    bool shapeViewSelected = false;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    for (const QTreeWidgetItem* item : selected) {
        if (ShapePainterGL<float>* view = shapeViewOf(item)) {
            attributes.merge(view->getAttributes());
            shapeViewSelected = true;
        }
    }
    deleteBtn->setEnabled(!selected.isEmpty());
    editor->setEnabled(shapeViewSelected);
    editor->setAttributes(attributes);
    const bool oneMap = selected.size() == 1 && !selected.front()->parent();
    viewBtn->setEnabled(oneMap);
    saveBtn->setEnabled(oneMap);
}

void VxDensityMappingWidget::viewAttributesChange()
{
    // Each selected view keeps its own attributes, with the user's edits merged over them, so
    // views with different colours are not all set alike.
    guarded(this, [this] {
        const ShapePainterAttributesGL edited = editor->getUserAttributes();
        for (const QTreeWidgetItem* item : list->selectedItems()) {
            if (ShapePainterGL<float>* view = shapeViewOf(item)) {
                ShapePainterAttributesGL attributes = view->getAttributes();
                attributes.merge(edited);
                view->setAttributes(attributes);
            }
        }
        repaintViewer();
    });
}

void VxDensityMappingWidget::newButtonClick()
{
    // The existing maps' configs are given to the dialog. While it runs, its box signal drives the
    // yellow preview.
    guarded(this, [this] {
        VxDensityMappingDialog dialog(this);
        connect(&dialog, &VxDensityMappingDialog::boundingBoxChanged, this,
                &VxDensityMappingWidget::boundingBoxChange);
        dialog.setShapePainters(shapePainters);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            dialog.addConfig(mapOf(list->topLevelItem(i))->getConfig());
        const bool accepted = dialog.exec() == QDialog::Accepted;
        // The preview goes whatever becomes of the map.
        struct PreviewRemoval {
            VxDensityMappingWidget* widget;
            ~PreviewRemoval() { widget->boundingBoxChange(BoundingBox<float>()); }
        } previewRemoval{this};
        if (!accepted) return;

        const VxDensityMappingConfig config = dialog.getConfig();
        std::unique_ptr<VxDensityMap> map;
        {
            // The wait cursor is scoped so that it is gone before any warning appears.
            WaitCursor wait;
            map = VxDensityMap::compute(config, this);
        }
        // A null map is how compute reports that the chosen method cannot run.
        if (!map) {
            VxPrompter::warning(this, QStringLiteral("Density maps"),
                                QStringLiteral("The kernel method is not available."));
            return;
        }
        auto* item = new QTreeWidgetItem(QStringList(map->getConfig().getName()));
        item->setData(0, Qt::UserRole, QVariant::fromValue(map.get()));
        list->addTopLevelItem(item);
        // Ownership passes to the item only after it is in the list. If anything above throws, the
        // unique_ptr still deletes the map.
        map.release();
    });
}

void VxDensityMappingWidget::deleteButtonClick()
{
    // Views first, so that a map selected with some of its views is deleted after them.
    for (QTreeWidgetItem* item : list->selectedItems()) {
        if (!item->parent()) continue;
        VxDensityMap* map = mapOf(item->parent());
        PainterGL<float>* view = viewOf(item);
        // Deleting a tree item takes it out of the tree and out of the selection. The map forgets
        // the view before the view is freed, so the map keeps no pointer to deleted memory.
        delete item;
        map->removeView(view);
        releaseView(view);
    }
    // The selection is read again, so it no longer holds the view items deleted above. Deleting a
    // map item also deletes its child items.
    for (QTreeWidgetItem* item : list->selectedItems()) {
        if (item->parent()) continue;
        VxDensityMap* map = mapOf(item);
        delete item;
        releaseMap(map);
    }
    refreshViewer();
}

void VxDensityMappingWidget::infoButtonClick() {}

void VxDensityMappingWidget::viewButtonClick()
{
    guarded(this, [this] {
        const QList<QTreeWidgetItem*> selected = list->selectedItems();
        // Checked again because the slot can be called without the button.
        if (selected.size() != 1 || selected.front()->parent()) return;
        QTreeWidgetItem* mapItem = selected.front();
        VxDensityMap* map = mapOf(mapItem);
        VoxelMatrix<float>& density = map->getDensity();
        const Vector<float> range = density.range();

        VxDensityMapViewDialog dialog;
        dialog.setViewConfig(viewConfig);
        dialog.setDensityRange(range);
        if (dialog.exec() != QDialog::Accepted) return;
        // The settings are kept only when the dialog is accepted, and the next dialog starts from
        // them.
        viewConfig = dialog.getViewConfig();

        const Vector<int> color = randomViewColor();
        std::unique_ptr<PainterGL<float>> view;
        // A "Counts" view draws the map's density matrix by address, over the voxel-centre box.
        // Every other type draws a mesh.
        if (viewConfig.getType() == QLatin1String("Counts")) {
            auto painter = std::make_unique<VoxelMatrixPainterGL<float>>();
            ShapePainterAttributesGL attributes = painter->getAttributes();
            attributes.setColor(color);
            painter->setAttributes(attributes);
            painter->setVoxelMatrix(&density);
            painter->setBoundingBox(voxelCentreBox(*map));
            view = std::move(painter);
        } else {
            float isoValue = viewConfig.getThreshold();
            // For "Isosurfaces" the user's threshold is used as the iso value. Any other mesh type
            // turns the requested percentile into an iso value, measured over the map's shapes on
            // the voxel-centre grid.
            if (viewConfig.getType() != QLatin1String("Isosurfaces")) {
                WaitCursor wait;
                HistogramDensityEstimator<float> estimator;
                estimator.addShapes(map->getConfig().getShapes());
                isoValue = estimator.percentile(density, voxelCentreGrid(*map),
                                                viewConfig.getPercentile());
            }
            std::unique_ptr<TriMesh<float>> mesh;
            {
                WaitCursor wait;
                mesh = isosurface(*map, isoValue);
            }
            auto painter = std::make_unique<TriMeshPainterGL<float>>();
            ShapePainterAttributesGL attributes = painter->getAttributes();
            attributes.setColor(color);
            painter->setAttributes(attributes);
            // The mesh is handed to the painter as a raw pointer and is later deleted by
            // releaseView.
            painter->setShape(mesh.release());
            view = std::move(painter);
        }

        // The view is linked to the tree item, the map and the canvas before the unique_ptr lets
        // go of it.
        auto* item = new QTreeWidgetItem(QStringList(viewConfig.getName()));
        item->setData(0, Qt::UserRole, QVariant::fromValue(view.get()));
        mapItem->addChild(item);
        mapItem->setExpanded(true);
        map->addView(view.get());
        if (canvas) canvas->addPainter(view.get());
        view.release();
        refreshViewer();
    });
}

void VxDensityMappingWidget::saveButtonClick()
{
    guarded(this, [this] {
        const QList<QTreeWidgetItem*> selected = list->selectedItems();
        if (selected.size() != 1 || selected.front()->parent()) return;
        const QString answer =
            VxPrompter::getSaveFileName(this, QStringLiteral("Save density map"), QString(),
                                        QStringLiteral("Voxel matrices (*.vm)"));
        if (answer.isEmpty()) return;
        const VxDensityMap* map = mapOf(selected.front());

        // Meshes are never overwritten: refuse before anything is written.
        const std::vector<PainterGL<float>*>& views = map->getViews();
        for (std::size_t i = 0; i < views.size(); ++i) {
            if (!dynamic_cast<ShapePainterGL<float>*>(views[i])) continue;
            const std::string meshFile = meshFileName(answer, int(i));
            if (QFileInfo::exists(QFile::decodeName(meshFile.c_str())))
                throwFileError<FileWriteError>(saveWhere, meshFile, "File already exists");
        }
        WaitCursor wait;
        // The density goes to the chosen path itself, and each mesh goes to a numbered name
        // derived from that path.
        map->getDensity().save(QFile::encodeName(answer).toStdString(), true);
        int meshes = 0;
        for (std::size_t i = 0; i < views.size(); ++i) {
            if (auto* view = dynamic_cast<ShapePainterGL<float>*>(views[i])) {
                view->getShape()->save(meshFileName(answer, int(i)), false);
                ++meshes;
            }
        }
        QString note = QStringLiteral("Saved density map ") + QFileInfo(answer).absoluteFilePath();
        // The note counts only meshes. Example: two isosurface views give "… and 2 meshes".
        if (meshes > 0)
            note += QStringLiteral(" and ") +
                    countOf(meshes, QStringLiteral("mesh"), QStringLiteral("meshes"));
        showStatusNote(this, note);
    });
}

void VxDensityMappingWidget::boundingBoxChange(const BoundingBox<float>& box)
{
    // A valid box has three-component corners. The default box sent by PreviewRemoval does not, so
    // it ends the preview.
    if (box.min().getSize() == 3) {
        // The painter is created once, on the first box, and later boxes only move it.
        if (!boxPainter) {
            boxPainter = new BoundingBoxPainterGL<float>;
            Vector<int> yellow(3);
            yellow[0] = 255, yellow[1] = 255, yellow[2] = 0;
            boxPainter->setColor(yellow);
            if (canvas) canvas->addPainter(boxPainter);
        }
        boxPainter->setBoundingBox(box);
        refreshViewer();
    } else if (boxPainter) {
        // The painter is taken off the canvas and the scene refit before it is deleted, so the
        // canvas never draws a freed painter.
        if (canvas) canvas->removePainter(boxPainter);
        refreshViewer();
        delete boxPainter;
        boxPainter = nullptr;
    }
}

int registerDensityMapViewPointer()
{
    // The function-local static registers the type on the first call only. Later calls return the
    // same id.
    static const int id = qRegisterMetaType<PainterGL<float>*>("PainterGL<float>*");
    return id;
}

} // namespace voxira
