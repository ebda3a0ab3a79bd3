/*
 * Checks the density mapping widget, which keeps a tree of density maps with their views as
 * children. New maps come from the mapping dialog and new views from the view dialog, and each
 * view's painter is placed on a viewer canvas. The fixture drives both modal dialogs through
 * ModalDialogDriver callbacks that fill in a request and press OK or Cancel. Maps and painters are
 * read back from the tree items' Qt::UserRole data. The tests cover button enabling, the box
 * preview while the dialog is open, isosurface and percentile placement, saving, deletion and
 * teardown order.
 */
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/fusion/MarchingCubes.h"
#include "core/geometry/TriMesh.h"
#include "core/gl/TriMeshPainterGL.h"
#include "core/gl/VerticesPainterGL.h"
#include "core/gl/VoxelMatrixPainterGL.h"
#include "gui/windows/density/VxDensityMap.h"
#include "gui/windows/density/VxDensityMapViewAttributesEditor.h"
#include "gui/windows/density/VxDensityMapViewConfigEditor.h"
#include "gui/windows/density/VxDensityMapViewDialog.h"
#include "gui/windows/density/VxDensityMappingConfigEditor.h"
#include "gui/windows/density/VxDensityMappingConfigEditorKdTree.h"
#include "gui/windows/density/VxDensityMappingDialog.h"
#include "gui/windows/density/VxDensityMappingGridEditor.h"
#include "gui/windows/density/VxDensityMappingWidget.h"
#include "gui/windows/viewer/VxFusionWindowShapeTable.h"
#include "tests/gui/editing/StackDialogsTestSupport.h"
#include "tests/gui/windows/DensityMapTestSupport.h"
#include "tests/gui/windows/FusionConfigTestSupport.h"
#include "tests/gui/windows/ViewerTestSupport.h"
#include "tests/support/FileText.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/ProgressRecorder.h"
#include "tests/support/RootWindowFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

using namespace voxira;
using voxira::testing::chooseItem;
using voxira::testing::fileText;
using voxira::testing::ModalDialogDriver;
using voxira::testing::ScriptedPrompter;
using voxira::testing::selectFusionRows;

namespace {

// What the density-mapping dialog is given before OK.
struct DensityWidgetMapRequest {
    const char* name;
    std::vector<std::string> sets;
    // The tests fill these fields by position, in the order name, sets, method, k, resolution,
    // accept.
    int method = VxDensityMappingConfig::Histogram;
    int k = 1;
    double resolution = 1;
    // false presses Cancel instead of OK.
    bool accept = true;
};

// What the view dialog is given before OK (type: 0 Counts, 1 Isosurfaces, 2 Percentile).
struct DensityWidgetViewRequest {
    const char* name;
    int type;
    double threshold = 0;
    double percentile = 50;
    // false presses Cancel instead of OK.
    bool accept = true;
};

// The point sets of a fusion result:
// - "cloud": corners (0, 0, 0) and (4, 4, 4) and eight vertices at (1.5, 1.5, 1.5); at
//   resolution 1 its grid is [0, 4]^3 with 4 cells per axis, so the cluster fills cell 1.
// - "lattice": five vertices on the nodes of the Poisson grid [0, 2.5]^3 at resolution 0.5
//   (nodes every 0.625).
// - "pair": two vertices, (1, 1, 1) and (3, 3, 3).
// The widget shows them through a viewer canvas on screen.
struct DensityWidgetFixture {
    DensityWidgetFixture()
    {
        // Clears the mapping dialog's saved geometry so the dialog opens the same way in every
        // test.
        QSettings().remove(QStringLiteral("densityMappingDialog"));
        test::Points cloud = {{0, 0, 0}, {4, 4, 4}};
        // Eight copies of one point give a count of 8 in one histogram cell, against 1 for each
        // corner.
        for (int i = 0; i < 8; ++i)
            cloud.push_back({1.5, 1.5, 1.5});
        add(sets.add("cloud", cloud));
        add(sets.add("lattice", {{0, 0, 0},
                                 {2.5, 2.5, 2.5},
                                 {0.625, 0.625, 0.625},
                                 {0.625, 1.25, 0.625},
                                 {1.875, 1.875, 0.625}}));
        add(sets.add("pair", {{1, 1, 1}, {3, 3, 3}}));
        widget = std::make_unique<VxDensityMappingWidget>();
        widget->setViewerCanvas(view.canvas.get());
        widget->setShapePainters(viewers.viewerPainters());
        widget->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    }
    void add(Vertices<float>* shape)
    {
        auto painter = std::make_unique<VerticesPainterGL<float>>();
        painter->setShape(shape);
        viewers.add(std::move(painter));
    }

    QTreeWidget* list() const { return widget->mapList(); }
    QTreeWidgetItem* mapItem(int i) const { return list()->topLevelItem(i); }
    QTreeWidgetItem* viewItem(int map, int view) const { return mapItem(map)->child(view); }
    VxDensityMap* map(int i) const
    {
        // Each map item carries its VxDensityMap pointer under Qt::UserRole, and each view item
        // carries its painter pointer.
        return mapItem(i)->data(0, Qt::UserRole).value<VxDensityMap*>();
    }
    PainterGL<float>* viewPainter(int map, int view) const
    {
        return viewItem(map, view)->data(0, Qt::UserRole).value<PainterGL<float>*>();
    }
    const TriMesh<float>* mesh(int map, int view) const
    {
        auto* painter = dynamic_cast<TriMeshPainterGL<float>*>(viewPainter(map, view));
        // Null when the view is not drawn by a triangle-mesh painter, as for a voxel view.
        return painter ? dynamic_cast<const TriMesh<float>*>(painter->getShape()) : nullptr;
    }
    std::vector<PainterGL<float>*> canvasPainters() const
    {
        const QList<PainterGL<float>*>& p = view.canvas->getPainters();
        // Copies the canvas's QList into a vector so it compares directly with the expected
        // painters.
        return std::vector<PainterGL<float>*>(p.begin(), p.end());
    }

    void select(const std::vector<QTreeWidgetItem*>& items) const
    {
        // Clearing first makes the selection exactly the listed items.
        list()->clearSelection();
        for (QTreeWidgetItem* item : items)
            item->setSelected(true);
    }

    // Runs New with the dialog set up as asked; during() looks at the open dialog first.
    void newMap(const DensityWidgetMapRequest& r,
                const std::function<void(VxDensityMappingDialog*)>& during = {})
    {
        // The callback handles the dialog that the click on New opens; the driver is built before
        // the click so it is in place when the dialog appears.
        ModalDialogDriver driver([&](QWidget* w) {
            auto* d = qobject_cast<VxDensityMappingDialog*>(w);
            // Any other window is reported as a failure and closed.
            if (!d) {
                ADD_FAILURE() << "not the density-mapping dialog";
                w->close();
                return;
            }
            std::vector<int> rows;
            // Rows are matched by name, because the table is sorted and its order need not follow
            // registration.
            for (int row = 0; row < d->pointSetTable()->rowCount(); ++row) {
                const std::string name = d->pointSetTable()->item(row, 0)->text().toStdString();
                if (std::find(r.sets.begin(), r.sets.end(), name) != r.sets.end())
                    rows.push_back(row);
            }
            selectFusionRows(*d->pointSetTable(), rows);
            d->configEditor()->gridEditor()->resolutionBox()->setValue(r.resolution);
            chooseItem(d->configEditor()->methodChoice(), r.method);
            // The rank box belongs to the kd-tree editor, so it is only set for Poisson requests.
            if (r.method == VxDensityMappingConfig::Poisson)
                d->configEditor()->kdTreeEditor()->rankBox()->setValue(r.k);
            d->nameField()->setText(QString::fromLatin1(r.name));
            // during() sees the dialog fully filled in but not yet closed.
            if (during) during(d);
            if (r.accept) {
                // OK must already be enabled, so a request the dialog cannot accept fails here,
                // before the click.
                EXPECT_TRUE(d->okButton()->isEnabled()) << r.name;
                QTest::mouseClick(d->okButton(), Qt::LeftButton);
            } else {
                QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
            }
        });
        QTest::mouseClick(widget->newButton(), Qt::LeftButton);
    }

    // Runs View on the map; during() looks at the dialog as it opens.
    void newView(int map, const DensityWidgetViewRequest& r,
                 const std::function<void(VxDensityMapViewDialog*)>& during = {})
    {
        // The map is selected first, since View acts on the selected map.
        select({mapItem(map)});
        ModalDialogDriver driver([&](QWidget* w) {
            auto* d = dynamic_cast<VxDensityMapViewDialog*>(w);
            if (!d) {
                ADD_FAILURE() << "not the view dialog";
                w->close();
                return;
            }
            // Here during() runs before any field is changed, so it sees what the dialog offered
            // as it opened.
            if (during) during(d);
            VxDensityMapViewConfigEditor* e = d->editor();
            e->nameField()->setText(QString::fromLatin1(r.name));
            chooseItem(e->typeChoice(), r.type);
            e->thresholdBox()->setValue(r.threshold);
            e->percentileBox()->setValue(r.percentile);
            QTest::mouseClick(r.accept ? d->okButton() : d->cancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(widget->viewButton(), Qt::LeftButton);
    }

    // The states of New, Delete, Info, View, Save and the attributes editor.
    std::string enabled() const
    {
        return std::string(widget->newButton()->isEnabled() ? "N" : "-") +
               (widget->deleteButton()->isEnabled() ? "D" : "-") +
               (widget->infoButton()->isEnabled() ? "I" : "-") +
               (widget->viewButton()->isEnabled() ? "V" : "-") +
               (widget->saveButton()->isEnabled() ? "S" : "-") +
               (widget->attributesEditor()->isEnabled() ? "E" : "-");
    }

    // Declared first, so that the canvas outlives the widget.
    voxira::testing::ViewerShownCanvas view{QSize(96, 96)};
    voxira::testing::DensityPointSets sets;
    voxira::testing::DensityViewerPainters viewers;
    // Held by pointer so a test can destroy the widget on its own, or after the canvas, before the
    // fixture ends.
    std::unique_ptr<VxDensityMappingWidget> widget;
};

// The vertices of the isosurface of the volume at the iso value, placed with the given
// voxel step and offset per axis.
test::Points densityWidgetSurface(const VoxelMatrix<float>& volume, float isoValue,
                                  const std::vector<double>& step,
                                  const std::vector<double>& offset)
{
    MarchingCubes<float> cubes;
    const TriMesh<float> mesh = cubes.extract(volume, isoValue, true);
    // Vertices come out in voxel index units; scaling by the step and adding the offset places
    // them in scene units. They are then compared vertex by vertex with the widget's mesh, so
    // their order matters.
    test::Points points = test::coordinates(mesh);
    for (auto& p : points)
        for (int i = 0; i < 3; ++i)
            p[i] = p[i] * step[i] + offset[i];
    return points;
}

void expectDensityWidgetPoints(const test::Points& actual, const test::Points& expected,
                               const std::string& label)
{
    // The sizes must agree and be non-zero, so two empty surfaces cannot pass; vertices are then
    // compared in order within 1e-4.
    ASSERT_EQ(actual.size(), expected.size()) << label;
    ASSERT_FALSE(actual.empty()) << label;
    for (std::size_t v = 0; v < actual.size(); ++v)
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(actual[v][i], expected[v][i], 1e-4) << label << " vertex " << v;
}

std::vector<double> densityWidgetCentroid(const test::Points& points)
{
    std::vector<double> c(3, 0.0);
    for (const auto& p : points)
        for (int i = 0; i < 3; ++i)
            c[i] += p[i] / double(points.size());
    return c;
}

int densityWidgetYellowPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (voxira::testing::viewerNearColor(image.pixelColor(x, y), 255, 255, 0, 40)) ++n;
    return n;
}

} // namespace

TEST(VxDensityMappingWidget, StartsEmptyWithOnlyNewEnabled)
{
    DensityWidgetFixture f;
    EXPECT_EQ(f.list()->columnCount(), 1);
    EXPECT_EQ(f.list()->headerItem()->text(0), "Density maps");
    EXPECT_EQ(f.list()->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(f.list()->topLevelItemCount(), 0);
    EXPECT_EQ(f.widget->newButton()->text(), "New");
    EXPECT_EQ(f.widget->deleteButton()->text(), "Delete");
    EXPECT_EQ(f.widget->infoButton()->text(), "Info");
    EXPECT_EQ(f.widget->viewButton()->text(), "View");
    EXPECT_EQ(f.widget->saveButton()->text(), "Save");
    // Only the five buttons are compared, and New alone is enabled on an empty list.
    EXPECT_EQ(f.enabled().substr(0, 5), "N----");
    EXPECT_TRUE(f.widget->attributesEditor()->isImmediateMode());
    EXPECT_EQ(f.widget->getViewConfig().getName(), "Density map view");
    EXPECT_EQ(f.widget->getViewConfig().getType(), "Counts");
    EXPECT_EQ(f.widget->getBoxPainter(), nullptr);
    // These are the three point sets registered by the fixture.
    EXPECT_EQ(f.widget->getShapePainters().size(), 3u);
    EXPECT_EQ(f.widget->getViewerCanvas(), f.view.canvas.get());
}

TEST(VxDensityMappingWidget, NewAddsAHistogramOrPoissonMapAndRelaysPoissonProgress)
{
    DensityWidgetFixture f;
    voxira::testing::ProgressRecorder progress;
    f.widget->attach(&progress);

    // At resolution 1 the cloud's box 0..4 divides into 4 cells per axis. The eight copies at 1.5
    // fall in cell (1, 1, 1), and the corner at 4 falls in the last cell, (3, 3, 3).
    f.newMap({"counts", {"cloud"}});
    ASSERT_EQ(f.list()->topLevelItemCount(), 1);
    EXPECT_EQ(f.mapItem(0)->text(0), "counts");
    const VxDensityMap* histogram = f.map(0);
    ASSERT_NE(histogram, nullptr);
    EXPECT_EQ(histogram->getDensity().getRows(), 4);
    EXPECT_EQ(histogram->getDensity()(1, 1, 1), 8);
    EXPECT_EQ(histogram->getDensity()(0, 0, 0), 1);
    EXPECT_EQ(histogram->getDensity()(3, 3, 3), 1);
    // Histogram mapping reports no progress.
    EXPECT_TRUE(progress.events.empty());

    // Poisson over cloud and pair with rank 2; the attached recorder must receive the start of the
    // Poisson estimation.
    f.newMap({"poisson", {"cloud", "pair"}, VxDensityMappingConfig::Poisson, 2});
    ASSERT_EQ(f.list()->topLevelItemCount(), 2);
    EXPECT_EQ(f.mapItem(1)->text(0), "poisson");
    EXPECT_EQ(f.map(1)->getConfig().getMethod(), VxDensityMappingConfig::Poisson);
    EXPECT_EQ(f.map(1)->getConfig().getK(), 2);
    EXPECT_EQ(f.map(1)->getConfig().getShapes().size(), 2u);
    EXPECT_NE(std::find(progress.events.begin(), progress.events.end(),
                        "startedPoisson density estimation"),
              progress.events.end());
    // A new map has no views yet.
    EXPECT_EQ(f.mapItem(1)->childCount(), 0);
    f.widget->detach(&progress);
}

TEST(VxDensityMappingWidget, NewOffersTheExistingConfigurations)
{
    DensityWidgetFixture f;
    f.newMap({"first", {"cloud"}});
    // The second dialog offers the default and the map made first as configurations.
    f.newMap({"second", {"pair"}}, [](VxDensityMappingDialog* d) {
        QComboBox* configs = d->configEditor()->configChoice();
        ASSERT_EQ(configs->count(), 2);
        EXPECT_EQ(configs->itemText(1), "first");
    });
    EXPECT_EQ(f.list()->topLevelItemCount(), 2);
}

TEST(VxDensityMappingWidget, NewAddsNothingWhenCancelledRefusedOrKernel)
{
    struct Case {
        const char* label;
        DensityWidgetMapRequest request;
        const char* message; // a part of the message shown, or none
    };
    // Cancelling shows no message. The kernel method, and a rank of 5 when "pair" has only two
    // vertices, are each refused with one message, which the prompter answers with Ok.
    const std::vector<Case> cases = {
        {"cancelled", {"c", {"cloud"}, VxDensityMappingConfig::Histogram, 1, 1, false}, nullptr},
        {"kernel",
         {"k", {"cloud"}, VxDensityMappingConfig::Kernel},
         "The kernel method is not available."},
        {"rank above a set's size",
         {"p", {"cloud", "pair"}, VxDensityMappingConfig::Poisson, 5},
         "Invalid neighbour rank"},
    };
    for (const Case& c : cases) {
        DensityWidgetFixture f;
        ScriptedPrompter prompter;
        if (c.message) prompter.answerButton(QMessageBox::Ok);
        f.newMap(c.request);
        EXPECT_EQ(f.list()->topLevelItemCount(), 0) << c.label;
        // Nothing, not even the box preview, is left on the canvas after a refused or cancelled
        // New.
        EXPECT_TRUE(f.canvasPainters().empty()) << c.label;
        EXPECT_EQ(f.widget->getBoxPainter(), nullptr) << c.label;
        if (c.message) {
            ASSERT_EQ(prompter.requests().size(), 1u) << c.label;
            EXPECT_TRUE(prompter.last().text.contains(QString::fromLatin1(c.message)))
                << c.label << ": " << prompter.last().text.toStdString();
        }
    }
}

TEST(VxDensityMappingWidget, PreviewsTheGridBoxWhileTheDialogIsOpen)
{
    // Both ways of closing the dialog must remove the preview.
    for (const bool accept : {true, false}) {
        DensityWidgetFixture f;
        const std::string label = accept ? "accepted" : "cancelled";
        f.newMap({"m", {"cloud"}, VxDensityMappingConfig::Histogram, 1, 1, accept},
                 [&](VxDensityMappingDialog* d) {
                     // While the dialog is open, the preview box is the only painter on the
                     // canvas: yellow, spanning the cloud's grid 0..4, and visible in the grab.
                     BoundingBoxPainterGL<float>* box = f.widget->getBoxPainter();
                     ASSERT_NE(box, nullptr) << label;
                     EXPECT_EQ(f.canvasPainters(), std::vector<PainterGL<float>*>{box});
                     EXPECT_EQ(test::valuesOf(box->getColor()), (std::vector<double>{255, 255, 0}));
                     EXPECT_EQ(test::valuesOf(box->getBoundingBox().max()),
                               (std::vector<double>{4, 4, 4}));
                     EXPECT_GT(densityWidgetYellowPixels(f.view.grab()), 0) << label;

                     // A new box moves the same painter.
                     d->configEditor()->gridEditor()->resolutionBox()->setValue(3);
                     EXPECT_EQ(f.widget->getBoxPainter(), box);
                     EXPECT_EQ(f.canvasPainters().size(), 1u);
                     // At step 3 the extent 4 needs 2 cells, 6 wide and centred on 2, so the box
                     // reaches 5.
                     EXPECT_EQ(test::valuesOf(box->getBoundingBox().max()),
                               (std::vector<double>{5, 5, 5}));
                     // Back to resolution 1, so an accepted map uses the usual grid.
                     d->configEditor()->gridEditor()->resolutionBox()->setValue(1);
                 });
        EXPECT_EQ(f.widget->getBoxPainter(), nullptr) << label;
        EXPECT_TRUE(f.canvasPainters().empty()) << label;
        // The grab shows no yellow once the dialog has closed.
        EXPECT_EQ(densityWidgetYellowPixels(f.view.grab()), 0) << label;
        EXPECT_EQ(f.list()->topLevelItemCount(), accept ? 1 : 0) << label;
    }

    // An unset box without a preview changes nothing.
    DensityWidgetFixture f;
    f.widget->boundingBoxChange(BoundingBox<float>());
    EXPECT_EQ(f.widget->getBoxPainter(), nullptr);
    EXPECT_TRUE(f.canvasPainters().empty());
}

TEST(VxDensityMappingWidget, SelectionEnablesTheButtonsAndTheEditor)
{
    DensityWidgetFixture f;
    f.newMap({"a", {"cloud"}});
    f.newMap({"b", {"pair"}});
    // Type 1 at threshold 4 gives an isosurface view at index 0, and type 0 gives a counts view at
    // index 1.
    f.newView(0, {"surface", 1, 4});
    f.newView(0, {"voxels", 0});
    ASSERT_EQ(f.mapItem(0)->childCount(), 2);

    struct Case {
        const char* label;
        std::vector<QTreeWidgetItem*> items;
        const char* enabled;
    };
    // In these cases, Delete is enabled for any selection, View and Save only for a single map on
    // its own, and the attributes editor whenever an isosurface view is selected. Info stays
    // disabled throughout.
    const std::vector<Case> cases = {
        {"one map", {f.mapItem(0)}, "ND-VS-"},
        {"one isosurface view", {f.viewItem(0, 0)}, "ND---E"},
        {"one counts view", {f.viewItem(0, 1)}, "ND----"},
        {"two maps", {f.mapItem(0), f.mapItem(1)}, "ND----"},
        {"a map and its isosurface view", {f.mapItem(0), f.viewItem(0, 0)}, "ND---E"},
        {"nothing", {}, "N-----"},
    };
    for (const Case& c : cases) {
        f.select(c.items);
        EXPECT_EQ(f.enabled(), c.enabled) << c.label;
    }

    // The editor shows the isosurface view's attributes, and the defaults otherwise.
    f.select({f.viewItem(0, 0)});
    auto* surface = dynamic_cast<ShapePainterGL<float>*>(f.viewPainter(0, 0));
    ASSERT_NE(surface, nullptr);
    // getStoredAttributes gives what the editor holds for the current selection.
    const ShapePainterAttributesGL& shown = f.widget->attributesEditor()->getStoredAttributes();
    ASSERT_TRUE(shown.hasColor());
    EXPECT_EQ(test::valuesOf(*shown.getColor()),
              test::valuesOf(*surface->getAttributes().getColor()));
    f.select({f.viewItem(0, 1)});
    // A counts view leaves the editor at its defaults, which carry no colour.
    EXPECT_FALSE(f.widget->attributesEditor()->getStoredAttributes().hasColor());
}

TEST(VxDensityMappingWidget, EditedAttributesReachTheSelectedIsosurfaceViewsOnly)
{
    DensityWidgetFixture f;
    f.newMap({"a", {"cloud"}});
    f.newView(0, {"surface", 1, 4});
    f.newView(0, {"voxels", 0});
    // A second isosurface view, left out of the selection below.
    f.newView(0, {"other surface", 1, 1});
    auto* surface = dynamic_cast<ShapePainterGL<float>*>(f.viewPainter(0, 0));
    auto* voxels = dynamic_cast<VoxelMatrixPainterGL<float>*>(f.viewPainter(0, 1));
    auto* other = dynamic_cast<ShapePainterGL<float>*>(f.viewPainter(0, 2));
    ASSERT_TRUE(surface && voxels && other);
    const Vector<int> surfaceColor = *surface->getAttributes().getColor();
    const ShapePainterAttributesGL otherBefore = other->getAttributes();
    const ShapePainterAttributesGL voxelsBefore = voxels->getAttributes();

    // The selection mixes a map, one isosurface view and a voxel view, and only the isosurface
    // view may take the edit.
    f.select({f.mapItem(0), f.viewItem(0, 0), f.viewItem(0, 1)});
    ShapePainterAttributesGL edited;
    edited.setLineWidth(3);
    edited.setShininess(40);
    f.widget->attributesEditor()->setAttributes(edited);
    // attributeChange applies what setAttributes put into the editor.
    f.widget->attributesEditor()->attributeChange();

    EXPECT_EQ(surface->getAttributes().getLineWidth(), 3);
    EXPECT_EQ(surface->getAttributes().getShininess(), 40);
    // The edit sets no colour, so the surface keeps its own.
    EXPECT_EQ(test::valuesOf(*surface->getAttributes().getColor()), test::valuesOf(surfaceColor));
    // Views left out of the selection and voxel views keep what they had.
    for (const auto& [after, before] : {std::pair{&other->getAttributes(), &otherBefore},
                                        std::pair{&voxels->getAttributes(), &voxelsBefore}}) {
        EXPECT_EQ(after->hasLineWidth(), before->hasLineWidth());
        EXPECT_EQ(after->getLineWidth(), before->getLineWidth());
        EXPECT_EQ(after->hasShininess(), before->hasShininess());
        EXPECT_EQ(after->getShininess(), before->getShininess());
    }
}

TEST(VxDensityMappingWidget, ViewsAreAddedToTheMapAndTheViewer)
{
    DensityWidgetFixture f;
    f.newMap({"a", {"cloud"}});
    f.newView(0, {"voxels", 0});
    // Threshold 2.5 and percentile 30; the callback runs before these are entered.
    f.newView(0, {"surface", 1, 2.5, 30}, [](VxDensityMapViewDialog* d) {
        // The next view starts from the last accepted one.
        EXPECT_EQ(d->editor()->nameField()->text(), "voxels");
        EXPECT_EQ(d->editor()->typeChoice()->currentText(), "Counts");
    });
    // Type 2 with Cancel. The dialog still opens on the last accepted view, "surface", and the
    // widget's view configuration stays at that view.
    f.newView(0, {"cancelled", 2, 0, 10, false}, [](VxDensityMapViewDialog* d) {
        const VxDensityMapViewConfig shown = d->editor()->getViewConfig();
        EXPECT_EQ(shown.getName(), "surface");
        EXPECT_EQ(shown.getType(), "Isosurfaces");
        EXPECT_FLOAT_EQ(shown.getThreshold(), 2.5f);
        EXPECT_FLOAT_EQ(shown.getPercentile(), 30);
        // The threshold reaches the largest count, 8, and the range shows it.
        EXPECT_GE(d->editor()->thresholdBox()->maximum(), 99.99);
    });
    EXPECT_EQ(f.widget->getViewConfig().getName(), "surface");

    ASSERT_EQ(f.mapItem(0)->childCount(), 2);
    EXPECT_EQ(f.viewItem(0, 0)->text(0), "voxels");
    EXPECT_EQ(f.viewItem(0, 1)->text(0), "surface");
    // Adding a view expands its map item.
    EXPECT_TRUE(f.mapItem(0)->isExpanded());
    const std::vector<PainterGL<float>*> views = {f.viewPainter(0, 0), f.viewPainter(0, 1)};
    EXPECT_EQ(f.map(0)->getViews(), views);
    // The canvas holds exactly the two views in creation order, and the map holds the same list.
    EXPECT_EQ(f.canvasPainters(), views);

    auto* voxels = dynamic_cast<VoxelMatrixPainterGL<float>*>(views[0]);
    ASSERT_NE(voxels, nullptr);
    // The voxel view draws the map's own density matrix and spans the grid box 0..4.
    EXPECT_EQ(voxels->getVoxelMatrix(), &f.map(0)->getDensity());
    EXPECT_EQ(test::valuesOf(voxels->boundingBox().min()), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(test::valuesOf(voxels->boundingBox().max()), (std::vector<double>{4, 4, 4}));
    auto* surface = dynamic_cast<TriMeshPainterGL<float>*>(views[1]);
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(f.mesh(0, 1), nullptr);
    EXPECT_GT(f.mesh(0, 1)->nTriangles(), 0);
    for (const ShapePainterAttributesGL* a :
         {&voxels->getAttributes(), &surface->getAttributes()}) {
        ASSERT_TRUE(a->hasColor());
        ASSERT_EQ(a->getColor()->getSize(), 3);
        for (int i = 0; i < 3; ++i) {
            // Each colour component lies between 0 and 254.
            EXPECT_GE((*a->getColor())[i], 0);
            EXPECT_LT((*a->getColor())[i], 255);
        }
    }
    // The viewer's scene was refitted to the views.
    EXPECT_NEAR(f.view.canvas->getCenter()[0], 2, 1e-4);
}

TEST(VxDensityMappingWidget, IsosurfacesSitWhereTheEstimatorPutItsValues)
{
    DensityWidgetFixture f;
    f.newMap({"histogram", {"cloud"}});
    f.newMap({"poisson", {"cloud"}, VxDensityMappingConfig::Poisson, 2});
    // An isosurface at 4 on the histogram map.
    f.newView(0, {"cluster", 1, 4});

    // Only the cluster's cell (1, 1, 1) reaches 4: the surface surrounds the cell's centre
    // (1.5, 1.5, 1.5) and halves its edges to its neighbours' centres.
    const test::Points cluster = test::coordinates(*f.mesh(0, 0));
    ASSERT_FALSE(cluster.empty());
    const std::vector<double> centre = densityWidgetCentroid(cluster);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(centre[i], 1.5, 1e-4);
        double lo = 10, hi = -10;
        for (const auto& p : cluster)
            lo = std::min(lo, p[i]), hi = std::max(hi, p[i]);
        // Interpolating between the cluster's 8 and a face neighbour's 0 puts 4 halfway between
        // the centres: between 1.5 and 0.5 gives 1.0, and between 1.5 and 2.5 gives 2.0.
        EXPECT_NEAR(lo, 1.0, 1e-4);
        EXPECT_NEAR(hi, 2.0, 1e-4);
    }

    // Poisson values lie on the nodes 0, 4/3, 8/3 and 4.
    const VoxelMatrix<float>& poisson = f.map(1)->getDensity();
    const Vector<float> range = poisson.range();
    // The iso value lies midway between the map's smallest and largest values.
    const float iso = (range[0] + range[1]) / 2;
    f.newView(1, {"nodes", 1, iso});
    // The reference is the same volume's marching-cubes surface at step 4/3 with no offset, so the
    // widget's Poisson surface is placed on the nodes themselves.
    expectDensityWidgetPoints(
        test::coordinates(*f.mesh(1, 0)),
        densityWidgetSurface(poisson, iso, {4.0 / 3, 4.0 / 3, 4.0 / 3}, {0, 0, 0}),
        "poisson isosurface");
    f.newView(1, {"poisson voxels", 0});
    const BoundingBox<float> box = f.viewPainter(1, 1)->boundingBox();
    for (int i = 0; i < 3; ++i) {
        // The voxel view extends half a step, 2/3, beyond the first and last nodes, from -2/3 to 4
        // + 2/3.
        EXPECT_NEAR(box.min()[i], -2.0 / 3, 1e-5);
        EXPECT_NEAR(box.max()[i], 4 + 2.0 / 3, 1e-5);
    }
}

TEST(VxDensityMappingWidget, PercentileViewsSampleTheMapWhereItsValuesLie)
{
    DensityWidgetFixture f;
    // Histogram: the samples are 1, 1 (corners) and eight times 8 (the cluster).
    f.newMap({"histogram", {"cloud"}});
    f.newView(0, {"at 1", 1, 1});
    f.newView(0, {"at 8", 1, 8});
    // With ten samples the rule below gives rank floor(9p/100 + 0.5). That is 1 for p 10, whose
    // sorted value is 1, and 5 for p 50, whose value is 8, matching the surfaces at thresholds 1
    // and 8.
    f.newView(0, {"p10", 2, 0, 10});
    f.newView(0, {"p50", 2, 0, 50});
    expectDensityWidgetPoints(test::coordinates(*f.mesh(0, 2)), test::coordinates(*f.mesh(0, 0)),
                              "10th percentile");
    expectDensityWidgetPoints(test::coordinates(*f.mesh(0, 3)), test::coordinates(*f.mesh(0, 1)),
                              "50th percentile");

    // Poisson: every vertex of "lattice" sits on a node, whose value is the sample.
    f.newMap({"poisson", {"lattice"}, VxDensityMappingConfig::Poisson, 2, 0.5});
    const VoxelMatrix<float>& d = f.map(1)->getDensity();
    ASSERT_EQ(d.getRows(), 5);
    // Each node index is the lattice vertex's coordinate divided by 0.625.
    std::vector<float> samples = {d(0, 0, 0), d(4, 4, 4), d(1, 1, 1), d(1, 2, 1), d(3, 3, 1)};
    std::sort(samples.begin(), samples.end());
    struct Case {
        double percentile;
        std::size_t rank; // floor(4 p / 100 + 0.5)
    };
    // With five samples, p 30 gives floor(1.2 + 0.5) = 1, p 50 gives floor(2 + 0.5) = 2, and p 100
    // gives 4, the largest.
    const std::vector<Case> cases = {{0, 0}, {30, 1}, {50, 2}, {100, 4}};
    for (std::size_t c = 0; c < cases.size(); ++c) {
        // Each view is appended, so view c is the surface for case c.
        f.newView(1, {"percentile", 2, 0, cases[c].percentile});
        const std::string label = "percentile " + std::to_string(cases[c].percentile);
        ASSERT_EQ(f.mapItem(1)->childCount(), int(c) + 1) << label;
        expectDensityWidgetPoints(
            test::coordinates(*f.mesh(1, int(c))),
            densityWidgetSurface(d, samples[cases[c].rank], {0.625, 0.625, 0.625}, {0, 0, 0}),
            label);
    }
}

TEST(VxDensityMappingWidget, SaveWritesTheVolumeAndTheIsosurfaceMeshes)
{
    DensityWidgetFixture f;
    voxira::testing::TempDir dir;
    f.newMap({"a", {"cloud"}});
    f.newView(0, {"surface", 1, 4});
    f.newView(0, {"voxels", 0});
    // Three views: an isosurface at index 0, voxels at 1 and a percentile surface at 2.
    f.newView(0, {"percentile", 2, 0, 50});
    f.select({f.mapItem(0)});
    const std::string base = dir.file("M");
    // A root window receives the status message that Save reports.
    auto root = std::make_unique<VxRootWindow>();
    {
        ScriptedPrompter prompter;
        prompter.answerFiles({QString::fromStdString(base)});
        QTest::mouseClick(f.widget->saveButton(), Qt::LeftButton);
        // The volume goes to the chosen path as given. Each triangle-mesh view goes to that path
        // plus "-", its two-digit view index and ".tm".
        EXPECT_EQ(voxira::testing::rootStatusMessage(*root),
                  QString::fromStdString("Saved density map " + base + " and 2 meshes"));
        ASSERT_EQ(prompter.requests().size(), 1u);
        const VxPromptRequest& asked = prompter.last();
        EXPECT_EQ(asked.kind, VxPromptRequest::Kind::File);
        EXPECT_EQ(asked.title, "Save density map");
        EXPECT_TRUE(asked.directory.isEmpty());
        EXPECT_EQ(asked.filter, "Voxel matrices (*.vm)");
    }
    // No file is written for view 1, the voxel view.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"M", "M-00.tm", "M-02.tm"}));

    VoxelMatrix<float> volume;
    volume.load(base);
    EXPECT_EQ(volume.getRows(), 4);
    EXPECT_EQ(volume(1, 1, 1), 8);
    for (const int v : {0, 2}) {
        const std::unique_ptr<Shape<float>> mesh(
            Shape<float>::loadFile(base + QString::asprintf("-%02d.tm", v).toStdString()));
        ASSERT_NE(dynamic_cast<TriMesh<float>*>(mesh.get()), nullptr);
        expectDensityWidgetPoints(test::coordinates(*mesh), test::coordinates(*f.mesh(0, v)),
                                  "mesh " + std::to_string(v));
    }

    // A second save refuses before writing anything.
    const std::vector<std::string> before = {fileText(base), fileText(base + "-00.tm"),
                                             fileText(base + "-02.tm")};
    f.map(0)->getDensity()(0, 0, 0) = 5; // a save that went ahead would show in the volume
    {
        ScriptedPrompter prompter;
        prompter.answerFiles({QString::fromStdString(base)}).answerButton(QMessageBox::Ok);
        QTest::mouseClick(f.widget->saveButton(), Qt::LeftButton);
        // The second request is the error message, which names the first existing file and the
        // function that raised it.
        ASSERT_EQ(prompter.requests().size(), 2u);
        const QString text = prompter.last().text;
        EXPECT_TRUE(text.contains("File already exists")) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromStdString(base + "-00.tm"))) << text.toStdString();
        EXPECT_TRUE(text.contains("void VxDensityMappingWidget::saveButtonClick()"));
    }
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"M", "M-00.tm", "M-02.tm"}));
    EXPECT_EQ(fileText(base), before[0]);
    EXPECT_EQ(fileText(base + "-00.tm"), before[1]);
    EXPECT_EQ(fileText(base + "-02.tm"), before[2]);

    // A cancelled file dialog writes nothing; an unwritable place is reported.
    {
        ScriptedPrompter prompter;
        // An empty answer cancels the file dialog, so that click neither writes nor asks anything
        // more.
        prompter.answer(VxPromptAnswer());
        QTest::mouseClick(f.widget->saveButton(), Qt::LeftButton);
        // The directory "none" does not exist in the temporary directory, so writing fails with a
        // critical message.
        prompter.answerFiles({QString::fromStdString(dir.file("none/M"))})
            .answerButton(QMessageBox::Ok);
        QTest::mouseClick(f.widget->saveButton(), Qt::LeftButton);
        // Three requests: the cancelled file dialog, the second file dialog and the error message.
        ASSERT_EQ(prompter.requests().size(), 3u);
        EXPECT_EQ(prompter.last().icon, QMessageBox::Critical);
        EXPECT_TRUE(prompter.last().text.contains("Cannot open file for writing"));
        EXPECT_TRUE(prompter.last().text.contains(QString::fromStdString(dir.file("none/M"))));
    }
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"M", "M-00.tm", "M-02.tm"}));
}

TEST(VxDensityMappingWidget, DeletionTakesViewsAndMapsOutOfTheViewer)
{
    DensityWidgetFixture f;
    f.newMap({"a", {"cloud"}});
    f.newMap({"b", {"pair"}});
    f.newView(0, {"a surface", 1, 4});
    f.newView(0, {"a voxels", 0});
    f.newView(0, {"a percentile", 2, 0, 50});
    f.newView(1, {"b surface", 1, 1});
    PainterGL<float>* aVoxels = f.viewPainter(0, 1);
    PainterGL<float>* aPercentile = f.viewPainter(0, 2);
    PainterGL<float>* bSurface = f.viewPainter(1, 0);

    struct Step {
        const char* label;
        std::function<std::vector<QTreeWidgetItem*>()> items;
        std::vector<std::string> listed; // map: view, view; ...
        std::vector<PainterGL<float>*> painters;
    };
    // Lists each map as "name:" followed by its views' names.
    auto listed = [&f] {
        std::vector<std::string> maps;
        for (int i = 0; i < f.list()->topLevelItemCount(); ++i) {
            std::string s = f.mapItem(i)->text(0).toStdString() + ":";
            for (int j = 0; j < f.mapItem(i)->childCount(); ++j)
                s += " " + f.viewItem(i, j)->text(0).toStdString();
            maps.push_back(s);
        }
        return maps;
    };
    // Deleting the isosurface view of "a" removes only its painter. Selecting a map together with
    // one of its views removes the map with all its views. Deleting the last map leaves both the
    // list and the canvas empty.
    const std::vector<Step> steps = {
        {"one view",
         [&] { return std::vector<QTreeWidgetItem*>{f.viewItem(0, 0)}; },
         {"a: a voxels a percentile", "b: b surface"},
         {aVoxels, aPercentile, bSurface}},
        {"a map with one of its views",
         [&] {
             return std::vector<QTreeWidgetItem*>{f.viewItem(0, 1), f.mapItem(0)};
         },
         {"b: b surface"},
         {bSurface}},
        {"the last map", [&] { return std::vector<QTreeWidgetItem*>{f.mapItem(0)}; }, {}, {}},
    };
    for (const Step& s : steps) {
        f.select(s.items());
        QTest::mouseClick(f.widget->deleteButton(), Qt::LeftButton);
        EXPECT_EQ(listed(), s.listed) << s.label;
        EXPECT_EQ(f.canvasPainters(), s.painters) << s.label;
        if (f.list()->topLevelItemCount() > 0) {
            // The map's view list shrinks in step with its tree item's children.
            EXPECT_EQ(f.map(0)->getViews().size(), std::size_t(f.mapItem(0)->childCount()));
        }
    }
    // With nothing left to select, only New stays enabled.
    EXPECT_EQ(f.enabled(), "N-----");
}

TEST(VxDensityMappingWidget, DestructionReleasesEverythingWhicheverGoesFirst)
{
    for (const bool canvasFirst : {false, true}) {
        DensityWidgetFixture f;
        f.newMap({"a", {"cloud"}});
        f.newView(0, {"surface", 1, 4});
        f.newView(0, {"voxels", 0});
        // Adds the preview box as a third painter, so teardown has to release it too.
        f.widget->boundingBoxChange(
            BoundingBox<float>(test::point<float>({0, 0, 0}), test::point<float>({1, 1, 1})));
        ASSERT_EQ(f.canvasPainters().size(), 3u);
        // Destroying the canvas first and the widget after it must also go through.
        if (canvasFirst) {
            f.view.canvas.reset();
            f.widget.reset();
        } else {
            f.widget.reset();
            // With the widget gone first, all three painters, both views and the box, are off the
            // canvas.
            EXPECT_TRUE(f.canvasPainters().empty());
        }
    }
}
