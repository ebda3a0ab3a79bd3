/*
 * Runs the fusion worker on three opened stacks, alpha, beta and gamma, under each strategy. It
 * checks the worker's signals, status texts, shape sets, mean set and HTML summary. A table of
 * cases drives one parameterized test: each case builds a strategy, sets the configuration, spies
 * on completed, failed, finished and progressed, then runs the worker through
 * runFusionWorkerThread. The summary is checked as a fixed head followed by ordered pieces, and
 * the error figure after each step must be smaller than the one before. Further tests cover the
 * literal pairwise text, runs with fewer stacks or no reference, modes that print only headers,
 * failures and cancellation that keep nothing, and a run unaffected by stack changes after
 * configuration.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringList>

#include <string>
#include <vector>

#include "core/geometry/QuadMesh.h"
#include "core/geometry/VertexStack.h"
#include "gui/windows/fusion/VxFusion.h"
#include "tests/gui/windows/FusionRunTestSupport.h"

using namespace voxira;
using voxira::testing::fusionRunConfig;
using voxira::testing::openFusionRunStacks;
using voxira::testing::OpenStacks;
using voxira::testing::runFusionWorkerThread;

namespace {

// The fixed head of every successful run here: the run name, the three stacks, and the single
// reference structure with its 8 x 16 resampling.
const QString fusionWorkerHead =
    QStringLiteral("<b>Spatial normalization summary</b><br >Name: <i>run</i><br >"
                   "<br ><b>Stacks</b><br ><i>alpha</i><br ><i>beta</i><br ><i>gamma</i><br >"
                   "Total 3 stacks<br ><br ><b>Reference structures</b><br >"
                   "<i>cell</i> - Resampling: 8 x 16<br >Total 1 references<br >");

// The two numbers after a label, e.g. "Error after alignment: 1.5 0.25<br >".
struct FusionWorkerFigures {
    bool found = false;
    double mean = 0;
    QString sem;
};

FusionWorkerFigures fusionWorkerFigures(const QString& summary, const QString& label)
{
    // The label is escaped so that it matches literally; the two captures are the space-free
    // tokens before the next "<br >".
    const QRegularExpression pattern(QRegularExpression::escape(label) +
                                     QStringLiteral("(\\S+) (\\S+)<br >"));
    const QRegularExpressionMatch match = pattern.match(summary);
    FusionWorkerFigures figures;
    if (!match.hasMatch()) return figures;
    bool ok = false;
    figures.mean = match.captured(1).toDouble(&ok);
    // Found only if the mean parses and prints back identically with six significant digits, so
    // "1.5" passes while "1.50" or "NA" does not.
    figures.found = ok && QString::number(figures.mean, 'g', 6) == match.captured(1);
    // Kept as text because it reads "NA" when too few errors exist.
    figures.sem = match.captured(2);
    return figures;
}

// One strategy run: the step flags and choices, the status texts expected in order, and the
// summary pieces after the head. Null labels skip the shrink check.
struct FusionWorkerCase {
    const char* name;
    bool alignment;
    bool registration;
    int registrationMode;
    bool warping;
    int warpingMethod;
    QStringList statuses;
    // Texts the summary holds after the head, in this order.
    QStringList pieces;
    // Figures that must shrink: the label before and the label after the step.
    const char* before;
    const char* after;
};

VxFusionStrategy fusionWorkerStrategy(const FusionWorkerCase& c)
{
    VxFusionStrategy s;
    s.setAlignment(c.alignment);
    s.setRegistration(c.registration);
    s.setRegistrationMode(c.registrationMode);
    // The template is always beta, one of the opened stacks. Degree 2 appears in the polynomial
    // summary.
    s.setTemplateStack(QStringLiteral("beta"));
    s.setWarping(c.warping);
    s.setWarpingMethod(c.warpingMethod);
    s.setDegree(2);
    return s;
}

const QString fusionInit = QStringLiteral("Initializing shape sets...");
const QString fusionAverage = QStringLiteral("Averaging shapes...");

const std::vector<FusionWorkerCase>& fusionWorkerCases()
{
    // Mode 0 is global and 2 is pairwise; method 0 is polynomial and 1 is thin-plate. Alignment
    // and registration report before averaging, warping after it. Thin-plate has only a header, so
    // it has no figures to compare.
    static const std::vector<FusionWorkerCase> cases = {
        {"none", false, false, 0, false, 0, {fusionInit, fusionAverage}, {}, nullptr, nullptr},
        {"alignment",
         true,
         false,
         0,
         false,
         0,
         {fusionInit, QStringLiteral("Aligning shapes..."), fusionAverage},
         {QStringLiteral("<br ><b>Alignment</b><br >Method: principal axes alignement<br ><br >"
                         "Error before alignment: "),
          QStringLiteral("<br >Error after alignment: ")},
         "Error before alignment: ",
         "Error after alignment: "},
        {"global",
         false,
         true,
         0,
         false,
         0,
         {fusionInit, QStringLiteral("Registering shapes..."), fusionAverage},
         {QStringLiteral("<br ><b>Rigid registration</b><br >Method: joint registration/averaging "
                         "global registration<br >Convergence reached at iteration "),
          QStringLiteral("<br ><br >Registration error at step 0: "),
          QStringLiteral("<br >Registration error at step 1: ")},
         "Registration error at step 0: ",
         "Registration error at step 1: "},
        {"pairwise",
         false,
         true,
         2,
         false,
         0,
         {fusionInit, QStringLiteral("Registering shapes..."), fusionAverage},
         {QStringLiteral("<br ><b>Rigid registration</b><br >Method: registration of each stack "
                         "on a template<br >Template stack: <i>beta</i><br ><br >"
                         "Error before registration "),
          QStringLiteral("<br >Error after registration  ")},
         "Error before registration ",
         "Error after registration  "},
        {"polynomial",
         false,
         false,
         0,
         true,
         0,
         {fusionInit, fusionAverage, QStringLiteral("Warping shapes...")},
         {QStringLiteral("<br ><b>Warping</b><br >Method: polynomial deformations of degree 2<br >"
                         "Evaluations: "),
          QStringLiteral("<br>Jacobian errors: "), QStringLiteral("<br>Percentage error: "),
          QStringLiteral("<br><br>Error before warping: "),
          QStringLiteral("<br >Error after warping: ")},
         "Error before warping: ",
         "Error after warping: "},
        {"thinPlate",
         false,
         false,
         0,
         true,
         1,
         {fusionInit, fusionAverage, QStringLiteral("Warping shapes...")},
         {QStringLiteral("<br ><b>Warping</b><br >")},
         nullptr,
         nullptr},
    };
    return cases;
}

// The sets of every run: per stack "cell" (8 curves of 16, the reference), "dots" (twelve
// points) and "nucleus" (6 curves of 12), which the third stack lacks.
void expectFusionWorkerSets(const VxFusion& worker)
{
    // Exactly three sets in stack order, each with three slots even when a structure is absent.
    const std::vector<ShapeSet<float>*>& sets = worker.getShapeSets();
    ASSERT_EQ(sets.size(), 3u);
    const char* names[] = {"alpha", "beta", "gamma"};
    for (std::size_t i = 0; i < sets.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const ShapeSet<float>& set = *sets[i];
        EXPECT_EQ(set.name(), names[i]);
        ASSERT_EQ(set.size(), 3);
        const auto* cell = dynamic_cast<const QuadMesh<float>*>(set.at(0));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->name(), "cell");
        EXPECT_EQ(cell->height(), 8);
        EXPECT_EQ(cell->getCurveSize(), 16);
        EXPECT_TRUE(cell->hasBeginCap() && cell->hasEndCap());
        EXPECT_TRUE(set.isReference(0));
        const Shape<float>* dots = set.at(1);
        ASSERT_NE(dots, nullptr);
        EXPECT_EQ(dynamic_cast<const QuadMesh<float>*>(dots), nullptr);
        // The dots are checked by their type value and name, not as a QuadMesh.
        EXPECT_EQ(dots->type(), 7);
        EXPECT_EQ(dots->name(), "dots");
        EXPECT_EQ(dots->size(), 12);
        EXPECT_FALSE(set.isReference(1));
        EXPECT_FALSE(set.isReference(2));
        if (i < 2) {
            const auto* nucleus = dynamic_cast<const QuadMesh<float>*>(set.at(2));
            ASSERT_NE(nucleus, nullptr);
            EXPECT_EQ(nucleus->name(), "nucleus");
            EXPECT_EQ(nucleus->height(), 6);
            EXPECT_EQ(nucleus->getCurveSize(), 12);
        } else {
            // Gamma lacks the nucleus, so its third slot is empty rather than shifted.
            EXPECT_EQ(set.at(2), nullptr);
        }
    }
    const ShapeSet<float>* mean = worker.getMeanShapeSet();
    ASSERT_NE(mean, nullptr);
    EXPECT_EQ(mean->name(), "mean");
    ASSERT_EQ(mean->size(), 3);
    ASSERT_NE(dynamic_cast<const QuadMesh<float>*>(mean->at(0)), nullptr);
    EXPECT_TRUE(mean->isReference(0));
    // The mean set leaves the dots slot empty, yet builds a nucleus from the two stacks that have
    // one.
    EXPECT_EQ(mean->at(1), nullptr);
    ASSERT_NE(dynamic_cast<const QuadMesh<float>*>(mean->at(2)), nullptr);
    EXPECT_EQ(mean->at(2)->name(), "nucleus");
}

class FusionWorkerStrategyTest : public ::testing::TestWithParam<FusionWorkerCase> {};

TEST_P(FusionWorkerStrategyTest, RunsToCompletionWithItsSummary)
{
    const FusionWorkerCase& c = GetParam();
    OpenStacks open;
    const std::vector<VxStack*> stacks = openFusionRunStacks(open);
    VxFusion worker;
    worker.setConfiguration(fusionRunConfig(stacks, fusionWorkerStrategy(c)));
    QSignalSpy completed(&worker, &VxFusion::completed);
    QSignalSpy failed(&worker, &VxFusion::failed);
    // The worker is also a VxProgressProxy, whose finished and progressed signals are spied on
    // here.
    QSignalSpy finished(&worker, &VxProgressProxy::finished);
    // qOverload picks the string overload of progressed, the one carrying status texts.
    QSignalSpy statuses(&worker, qOverload<const QString&>(&VxProgressProxy::progressed));
    runFusionWorkerThread(worker);

    // Any failure message is printed, so a broken run explains itself.
    ASSERT_EQ(failed.count(), 0) << failed.value(0).value(0).toString().toStdString();
    EXPECT_EQ(completed.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    QStringList texts;
    for (const QList<QVariant>& args : statuses)
        texts << args.value(0).toString();
    EXPECT_EQ(texts, c.statuses);
    expectFusionWorkerSets(worker);

    const QString& summary = worker.getSummary();
    ASSERT_TRUE(summary.startsWith(fusionWorkerHead)) << summary.toStdString();
    // Each piece is searched from where the previous one ended, so pieces must appear in this
    // order; the numbers between them are not checked here.
    qsizetype at = fusionWorkerHead.size();
    for (const QString& piece : c.pieces) {
        const qsizetype found = summary.indexOf(piece, at);
        EXPECT_GE(found, at) << piece.toStdString() << " in " << summary.toStdString();
        // A missing piece leaves the position unchanged, so later pieces are still searched.
        if (found >= 0) at = found + piece.size();
    }
    if (c.pieces.isEmpty()) {
        EXPECT_EQ(summary, fusionWorkerHead);
    }
    // Thin-plate warping prints only its header, so its summary must end right there.
    if (QString(c.name) == QStringLiteral("thinPlate")) {
        EXPECT_EQ(summary, fusionWorkerHead + c.pieces.first());
    }

    if (c.before != nullptr) {
        const FusionWorkerFigures before = fusionWorkerFigures(summary, c.before);
        const FusionWorkerFigures after = fusionWorkerFigures(summary, c.after);
        ASSERT_TRUE(before.found && after.found) << summary.toStdString();
        // Each step must lower the mean error; for example, the figure after alignment is below
        // the one before it.
        EXPECT_LT(after.mean, before.mean);
        // Three stacks with one reference structure give three errors, so both figures.
        EXPECT_NE(before.sem, QStringLiteral("NA"));
        EXPECT_NE(after.sem, QStringLiteral("NA"));
    }
}

// Test names come from the case names, so a failure names its strategy, such as pairwise.
INSTANTIATE_TEST_SUITE_P(Strategies, FusionWorkerStrategyTest,
                         ::testing::ValuesIn(fusionWorkerCases()),
                         [](const ::testing::TestParamInfo<FusionWorkerCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(FusionWorkerSummaryTest, PairwiseSummaryReadsLiterally)
{
    OpenStacks open;
    const std::vector<VxStack*> stacks = openFusionRunStacks(open);
    VxFusionStrategy strategy;
    strategy.setRegistration(true);
    strategy.setRegistrationMode(2);
    strategy.setTemplateStack(QStringLiteral("beta"));
    VxFusion worker;
    worker.setConfiguration(fusionRunConfig(stacks, strategy));
    runFusionWorkerThread(worker);
    const QString& summary = worker.getSummary();
    // Numbers are matched only as digits, signs, dots and exponent marks. The summary prints a
    // double space after "Error after registration".
    const QRegularExpression pattern(
        QRegularExpression::escape(fusionWorkerHead +
                                   "<br ><b>Rigid registration</b><br >Method: registration of "
                                   "each stack on a template<br >Template stack: <i>beta</i><br >"
                                   "<br >Error before registration ") +
        "([-0-9.e+]+) ([-0-9.e+]+)<br >Error after registration  ([-0-9.e+]+) ([-0-9.e+]+)<br >");
    EXPECT_TRUE(pattern.match(summary).hasMatch()) << summary.toStdString();
    // A match starting at 0 and spanning the whole length means the pattern covers the entire
    // summary, with nothing after it.
    EXPECT_EQ(pattern.match(summary).capturedStart(), 0);
    EXPECT_EQ(pattern.match(summary).capturedLength(), summary.size());
}

TEST(FusionWorkerSummaryTest, HeadWithoutReferencesAndFiguresOfFewErrors)
{
    OpenStacks open;
    std::vector<VxStack*> stacks = openFusionRunStacks(open);
    // Two stacks with one reference: one error, whose standard error is not defined.
    VxFusionStrategy strategy;
    strategy.setAlignment(true);
    {
        VxFusion worker;
        worker.setConfiguration(
            fusionRunConfig({stacks[0], stacks[1]}, strategy, QStringLiteral("pair")));
        QSignalSpy completed(&worker, &VxFusion::completed);
        runFusionWorkerThread(worker);
        EXPECT_EQ(completed.count(), 1);
        // Only the before figure is checked; found still requires a numeric mean.
        const FusionWorkerFigures before =
            fusionWorkerFigures(worker.getSummary(), QStringLiteral("Error before alignment: "));
        EXPECT_TRUE(before.found) << worker.getSummary().toStdString();
        EXPECT_EQ(before.sem, QStringLiteral("NA"));
    }
    // One stack: no error at all.
    {
        VxFusion worker;
        worker.setConfiguration(fusionRunConfig({stacks[0]}, strategy, QStringLiteral("one")));
        QSignalSpy completed(&worker, &VxFusion::completed);
        runFusionWorkerThread(worker);
        EXPECT_EQ(completed.count(), 1);
        // With no error the mean is NA as well, which fusionWorkerFigures would report as not
        // found, so the exact text is checked instead.
        EXPECT_TRUE(worker.getSummary().contains(
            QStringLiteral("Error before alignment: NA NA<br >Error after alignment: NA NA<br >")))
            << worker.getSummary().toStdString();
    }
    // No reference structure; the mean still takes the surfaces.
    {
        VxFusionConfig<float> config = fusionRunConfig(stacks, VxFusionStrategy());
        // Clearing the single reference flag makes the head end in "None (N/A)". The default
        // strategy runs no step, so nothing follows.
        config.getStructures()[0].setReferenceFlag(false);
        VxFusion worker;
        worker.setConfiguration(config);
        runFusionWorkerThread(worker);
        EXPECT_TRUE(worker.getSummary().endsWith(
            QStringLiteral("<br ><b>Reference structures</b><br >None (N/A)<br >")));
        // Sets are still built for all three stacks.
        ASSERT_EQ(worker.getShapeSets().size(), 3u);
        EXPECT_FALSE(worker.getShapeSets()[0]->isReference(0));
    }
}

TEST(FusionWorkerSummaryTest, OtherModesGiveOnlyTheirHeaders)
{
    OpenStacks open;
    const std::vector<VxStack*> stacks = openFusionRunStacks(open);
    VxFusionStrategy strategy;
    strategy.setRegistration(true);
    // Mode 1 and method 2 are neither global, pairwise, polynomial nor thin-plate, so each step
    // prints only its header and no figures.
    strategy.setRegistrationMode(1);
    strategy.setWarping(true);
    strategy.setWarpingMethod(2);
    VxFusion worker;
    worker.setConfiguration(fusionRunConfig(stacks, strategy));
    QSignalSpy completed(&worker, &VxFusion::completed);
    runFusionWorkerThread(worker);
    EXPECT_EQ(completed.count(), 1);
    EXPECT_EQ(worker.getSummary(), fusionWorkerHead + "<br ><b>Rigid registration</b><br >"
                                                      "<br ><b>Warping</b><br >");
}

// A run that stops on an error, or was canceled, keeps nothing.
void expectFusionWorkerEmpty(const VxFusion& worker)
{
    EXPECT_TRUE(worker.getShapeSets().empty());
    EXPECT_EQ(worker.getMeanShapeSet(), nullptr);
    EXPECT_TRUE(worker.getSummary().isEmpty());
}

TEST(FusionWorkerEndTest, MissingTemplateFailsAndKeepsNothing)
{
    OpenStacks open;
    const std::vector<VxStack*> stacks = openFusionRunStacks(open);
    VxFusionStrategy strategy;
    strategy.setRegistration(true);
    strategy.setRegistrationMode(2);
    // delta names no opened stack, so pairwise registration cannot find its template.
    strategy.setTemplateStack(QStringLiteral("delta"));
    VxFusion worker;
    worker.setConfiguration(fusionRunConfig(stacks, strategy));
    QSignalSpy completed(&worker, &VxFusion::completed);
    QSignalSpy failed(&worker, &VxFusion::failed);
    QSignalSpy finished(&worker, &VxProgressProxy::finished);
    runFusionWorkerThread(worker);
    EXPECT_EQ(completed.count(), 0);
    // A failed run emits failed alone, neither completed nor finished.
    EXPECT_EQ(finished.count(), 0);
    ASSERT_EQ(failed.count(), 1);
    const QString message = failed.value(0).value(0).toString();
    EXPECT_TRUE(message.contains(QStringLiteral("Template stack not found")))
        << message.toStdString();
    // The message also carries the throwing function's signature, checked literally.
    EXPECT_TRUE(message.contains(QStringLiteral("void VxFusion::registerShapes(ProgressProxy&)")));
    expectFusionWorkerEmpty(worker);
}

TEST(FusionWorkerEndTest, GlobalRegistrationOfOneStackFails)
{
    OpenStacks open;
    const std::vector<VxStack*> stacks = openFusionRunStacks(open);
    VxFusionStrategy strategy;
    strategy.setRegistration(true);
    VxFusion worker;
    // Global is the default mode, so a single stack reaches the group-size check.
    worker.setConfiguration(fusionRunConfig({stacks[0]}, strategy));
    QSignalSpy completed(&worker, &VxFusion::completed);
    QSignalSpy failed(&worker, &VxFusion::failed);
    runFusionWorkerThread(worker);
    EXPECT_EQ(completed.count(), 0);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.value(0).value(0).toString().contains(
        QStringLiteral("The group holds fewer than two members")));
    expectFusionWorkerEmpty(worker);
}

TEST(FusionWorkerEndTest, CanceledBeforeItStartsEmitsNothing)
{
    OpenStacks open;
    const std::vector<VxStack*> stacks = openFusionRunStacks(open);
    VxFusionStrategy strategy;
    strategy.setRegistration(true);
    VxFusion worker;
    worker.setConfiguration(fusionRunConfig(stacks, strategy));
    QSignalSpy completed(&worker, &VxFusion::completed);
    QSignalSpy failed(&worker, &VxFusion::failed);
    QSignalSpy finished(&worker, &VxProgressProxy::finished);
    QSignalSpy statuses(&worker, qOverload<const QString&>(&VxProgressProxy::progressed));
    // Canceling before the thread runs makes the worker emit no status and no end signal at all.
    worker.cancel();
    runFusionWorkerThread(worker);
    EXPECT_EQ(completed.count() + failed.count() + finished.count() + statuses.count(), 0);
    expectFusionWorkerEmpty(worker);
}

TEST(FusionWorkerEndTest, RunReadsOnlyWhatWasTakenOfTheStacks)
{
    OpenStacks open;
    std::vector<VxStack*> stacks = openFusionRunStacks(open);
    VxFusion worker;
    // The default strategy runs no step, only set building and averaging.
    worker.setConfiguration(fusionRunConfig(stacks, VxFusionStrategy()));
    // The stacks change after the configuration was set: the run does not see it.
    for (VxStack* stack : stacks)
        stack->deleteModel(0);
    QSignalSpy completed(&worker, &VxFusion::completed);
    runFusionWorkerThread(worker);
    EXPECT_EQ(completed.count(), 1);
    // The sets still match the full expectation, so the run did not read the removed models.
    expectFusionWorkerSets(worker);
    EXPECT_NE(worker.getItemProperties(0, "dots"), nullptr);
    // Item properties are looked up by stack index and name: gamma, at index 2, has no nucleus,
    // and index 3 lies past the three stacks.
    EXPECT_EQ(worker.getItemProperties(2, "nucleus"), nullptr);
    EXPECT_EQ(worker.getItemProperties(3, "dots"), nullptr);
}

} // namespace
