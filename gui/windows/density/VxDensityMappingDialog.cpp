/*
 * Runs the dialog for creating a density map. Two tables list point-set shapes and closed-surface
 * shapes, a name field and a VxDensityMappingConfigEditor set the rest, and getConfig merges them
 * into one record. Changing the point-set selection recomputes the joint bounding box, pushes it
 * into the editor's grid and rechecks OK; method and configuration choices recheck OK as well.
 * Window position and size are restored from QSettings at construction and then handed to
 * VxWindowGeometrySettings to track.
 */
#include "gui/windows/density/VxDensityMappingDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "gui/shell/VxWindowGeometrySettings.h"
#include "gui/windows/density/VxDensityMappingConfigEditor.h"
#include "gui/windows/viewer/VxFusionWindowShapeTable.h"

namespace voxira {

namespace {

const char* const posKey = "densityMappingDialog/pos";
const char* const sizeKey = "densityMappingDialog/size";

const char* const noPointSetText = "Choose at least one point-set model";

// These are the Shape::type() codes the dialog sorts by: vertex sets and vertex stacks count as
// point sets, and closed quad meshes count as surfaces.
enum ShapeCode { ClosedQuadMeshCode = 4, VerticesCode = 6, VertexStackCode = 7 };

// A degenerate box at the origin, used when no selected shape has a 3-D box.
BoundingBox<float> originBoxOf3()
{
    Vector<float> origin(3);
    for (int i = 0; i < 3; ++i)
        origin[i] = 0;
    return BoundingBox<float>(origin, origin);
}

} // namespace

VxDensityMappingDialog::VxDensityMappingDialog(QWidget* parent)
    : QDialog(parent), name(new QLineEdit(QStringLiteral("densityMap"))),
      pointSets(new VxFusionWindowShapeTable), surfaces(new VxFusionWindowShapeTable),
      editor(new VxDensityMappingConfigEditor), ok(new QPushButton(QStringLiteral("OK"))),
      cancel(new QPushButton(QStringLiteral("Cancel"))),
      reason(new QLabel(QString::fromLatin1(noPointSetText)))
{
    setWindowTitle(QStringLiteral("Density mapping"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    auto* tables = new QHBoxLayout;
    tables->addWidget(pointSets);
    tables->addWidget(surfaces);
    layout->addLayout(tables);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Name")));
    nameRow->addWidget(name, 1);
    layout->addLayout(nameRow);
    layout->addWidget(editor);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    buttons->addStretch();
    buttons->addWidget(reason);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // OK starts disabled because no point set is selected yet.
    ok->setEnabled(false);

    connect(editor, &VxDensityMappingConfigEditor::boundingBoxChanged, this,
            &VxDensityMappingDialog::boundingBoxChanged);
    // Only the point-set table drives the box and the OK check; selecting surfaces changes
    // neither.
    connect(pointSets, &QTableWidget::itemSelectionChanged, this,
            &VxDensityMappingDialog::shapeSelectionChange);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The grid changes with the box, the resolution and "Configure as"; its usability with
    // the method. These run after the editor's own handlers.
    connect(editor, &VxDensityMappingConfigEditor::boundingBoxChanged, this,
            &VxDensityMappingDialog::updateOk);
    connect(editor->methodChoice(), &QComboBox::activated, this, &VxDensityMappingDialog::updateOk);
    connect(editor->configChoice(), &QComboBox::activated, this, &VxDensityMappingDialog::updateOk);

    // A stored position is applied as it is, but a stored size only if it is valid.
    const QSettings settings;
    if (settings.contains(QString::fromLatin1(posKey)))
        move(settings.value(QString::fromLatin1(posKey)).toPoint());
    if (settings.contains(QString::fromLatin1(sizeKey))) {
        const QSize size = settings.value(QString::fromLatin1(sizeKey)).toSize();
        if (size.isValid()) resize(size);
    }
    VxWindowGeometrySettings::track(this, QString::fromLatin1(posKey),
                                    QString::fromLatin1(sizeKey));
}

VxDensityMappingDialog::~VxDensityMappingDialog() = default;

void VxDensityMappingDialog::setShapePainters(
    const std::vector<VxFusionShapeViewerPainterGL*>& painters)
{
    // Null painters, painters without a shape painter, and shape painters without a shape are
    // skipped. Type codes other than the three above are not listed.
    for (VxFusionShapeViewerPainterGL* painter : painters) {
        const ShapePainterGL<float>* shapePainter = painter ? painter->getPainter() : nullptr;
        const Shape<float>* shape = shapePainter ? shapePainter->getShape() : nullptr;
        if (!shape) continue;
        const int code = shape->type();
        if (code == VerticesCode || code == VertexStackCode)
            pointSets->addShapePainter(painter);
        else if (code == ClosedQuadMeshCode)
            surfaces->addShapePainter(painter);
    }
    // Sorting is enabled and columns are sized once, after every row has been added.
    for (VxFusionWindowShapeTable* table : {pointSets, surfaces}) {
        table->setSortingEnabled(true);
        table->resizeColumnsToContents();
    }
}

void VxDensityMappingDialog::addConfig(const VxDensityMappingConfig& config)
{
    editor->addConfig(config);
}

VxDensityMappingConfig VxDensityMappingDialog::getConfig() const
{
    VxDensityMappingConfig config = editor->getConfig();
    config.setName(name->text());
    config.setShapes(pointSets->getSelectedShapes());
    std::vector<QuadMesh<float>*> masks;
    // Only selected surfaces that are QuadMesh<float> become masks; any other selected shape is
    // dropped without notice.
    for (Shape<float>* s : surfaces->getSelectedShapes())
        if (auto* mesh = dynamic_cast<QuadMesh<float>*>(s)) masks.push_back(mesh);
    config.setMasks(masks);
    return config;
}

void VxDensityMappingDialog::shapeSelectionChange()
{
    const std::vector<Shape<float>*> shapes = pointSets->getSelectedShapes();
    // Boxes of another dimension than three (a shape without vertices) are left out.
    BoundingBox<float> box;
    for (const Shape<float>* s : shapes) {
        const BoundingBox<float> own = s->boundingBox();
        if (own.dimension() != 3) continue;
        // The first 3-D box is taken as it is; each later one is united into it.
        box = box.dimension() == 3 ? box.unite(own) : own;
    }
    // With no point set selected, or none with a 3-D box, the grid still gets a 3-D box at the
    // origin.
    if (box.dimension() != 3) box = originBoxOf3();
    editor->setBoundingBox(box);
    // setBoundingBox has already rechecked OK through the grid's boundingBoxChanged path; this
    // call rechecks it directly for the new selection.
    updateOk();
}

void VxDensityMappingDialog::updateOk()
{
    // A throwaway record is built only to ask whether the current method can fill the current
    // grid.
    VxDensityMappingConfig config = editor->getConfig();
    const bool chosen = !pointSets->getSelectedShapes().empty();
    // For example, a 1 x 4 x 4 grid passes under Histogram but disables OK under Poisson.
    ok->setEnabled(chosen && config.hasUsableGrid());
    // The label explains only a missing point set; an unusable grid disables OK without any text.
    reason->setVisible(!chosen);
}

} // namespace voxira
