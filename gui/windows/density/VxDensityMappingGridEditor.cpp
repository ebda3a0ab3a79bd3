/*
 * Turns a bounding box and a resolution into a Grid<float> and shows its node counts and corrected
 * extents. A new box or resolution runs updateGrid, which rebuilds the grid, refreshes the labels
 * and emits the grid's bounding box. setGrid instead loads a given grid and derives the resolution
 * from it.
 */
#include "gui/windows/density/VxDensityMappingGridEditor.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/foundation/Exception.h"

namespace voxira {

namespace {

// Returns empty text for a box that is not 3-D, so the labels clear.
QString extentsText(const BoundingBox<float>& box)
{
    if (box.dimension() != 3) return QString();
    return QString::asprintf("%.1f x %.1f x %.1f", double(box.extent(0)), double(box.extent(1)),
                             double(box.extent(2)));
}

BoundingBox<float> originBox()
{
    Vector<float> origin(3);
    for (int i = 0; i < 3; ++i)
        origin[i] = 0;
    return BoundingBox<float>(origin, origin);
}

} // namespace

VxDensityMappingGridEditor::VxDensityMappingGridEditor(QWidget* parent)
    : QWidget(parent), box(originBox()), resolution(new QDoubleSpinBox), gridSize(new QLabel),
      boxSize(new QLabel), corrected(new QLabel)
{
    // The resolution is the grid step: from 0.1 to 1,000,000, starting at 1.
    resolution->setSingleStep(0.1);
    resolution->setMinimum(0.1);
    resolution->setMaximum(1000000);
    resolution->setValue(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    auto addRow = [layout](const char* caption, QWidget* control) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QString::fromLatin1(caption)));
        row->addWidget(control, 1);
        layout->addLayout(row);
    };
    addRow("Resolution", resolution);
    addRow("Grid size", gridSize);
    addRow("Bounding box", boxSize);
    addRow("Corrected", corrected);

    // valueChanged fires on typed, stepped and programmatic changes, so the grid is rebuilt
    // whenever the value actually changes.
    connect(resolution, &QDoubleSpinBox::valueChanged, this,
            &VxDensityMappingGridEditor::updateGrid);
}

VxDensityMappingGridEditor::~VxDensityMappingGridEditor() = default;

float VxDensityMappingGridEditor::getResolution() const
{
    return static_cast<float>(resolution->value());
}

void VxDensityMappingGridEditor::setResolution(float r)
{
    resolution->setValue(r);
    // Called explicitly because setValue emits nothing when the value is unchanged; when the value
    // does change, updateGrid runs twice.
    updateGrid();
}

void VxDensityMappingGridEditor::setBoundingBox(const BoundingBox<float>& b)
{
    // The address check skips copying the stored box onto itself.
    if (&b != &box) box = b;
    boxSize->setText(extentsText(box));
    updateGrid();
}

void VxDensityMappingGridEditor::setGrid(const Grid<float>& g)
{
    const Grid<float> given = g;
    // The resolution is the x extent divided by the x count. For example, a box 20 wide with 40
    // nodes gives 0.5; a grid without usable counts falls back to 10.
    if (given.isValid() && given.counts().getSize() > 0 && given.counts()[0] > 0)
        resolution->setValue(given.boundingBox().extent(0) / given.counts()[0]);
    else
        resolution->setValue(10);
    // setValue may already have rebuilt and emitted a grid from the current box through
    // valueChanged; this assignment replaces that result with the given grid.
    grid = given;
    updateGridDisplay();
}

void VxDensityMappingGridEditor::updateGrid()
{
    grid.setBoundingBox(box);
    try {
        // If setStep throws, the grid would keep its old counts, so it is reset below.
        grid.setStep(getResolution());
    } catch (const Exception&) {
        // A box too large for the step: no grid rather than one with stale counts.
        grid = Grid<float>();
    }
    updateGridDisplay();
    // Emitted even after a reset, carrying whatever box the empty grid reports.
    emit boundingBoxChanged(grid.boundingBox());
}

void VxDensityMappingGridEditor::updateGridDisplay()
{
    if (grid.isValid() && grid.counts().getSize() == 3) {
        const Vector<int>& n = grid.counts();
        // The product is computed in long long because three int counts of 2000 each give 8e9
        // nodes, which overflows int.
        const long long nodes = 1LL * n[0] * n[1] * n[2];
        gridSize->setText(QString::asprintf("%d x %d x %d (%lld nodes)", n[0], n[1], n[2], nodes));
        corrected->setText(extentsText(grid.boundingBox()));
    } else {
        gridSize->clear();
        corrected->clear();
    }
}

} // namespace voxira
