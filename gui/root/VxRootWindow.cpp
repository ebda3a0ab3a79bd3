/*
 * Builds each top-level root window: menu bar, tool bar, a splitter with the browser beside the
 * panorama and slice-edit views, and the status bar. It hands these parts to a VxRootMediator,
 * whose initialise then fills the menus and tool bar. A process-wide list records every live
 * window, and status notes go to the window that raised them, or else to the first one listed. The
 * visibility of the tool bar, browser and status bar, and the window geometry, persist in
 * QSettings. Closing the last window runs a quit that can be canceled; a shared flag then lets
 * windows close until the last one is destroyed.
 */
#include "gui/root/VxRootWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/root/VxAboutWidget.h"
#include "gui/root/VxRootBrowser.h"
#include "gui/root/VxRootMediator.h"
#include "gui/root/VxRootStatusBar.h"
#include "gui/root/VxStackIO.h"
#include "gui/root/VxWebAddresses.h"
#include "gui/shell/DesktopFraction.h"
#include "gui/shell/StatusNote.h"
#include "gui/shell/VxExceptionBox.h"
#include "gui/shell/VxPrompter.h"
#include "gui/shell/VxSplitter.h"
#include "gui/shell/VxWindowGeometrySettings.h"
#include "gui/views/VxPanorama.h"
#include "gui/views/VxRootSliceEditWidget.h"

namespace voxira {

namespace {

// These settings keys are shared by every root window, so the window that wrote last sets what the
// next window starts with.
const char* const posKey = "rootWindow/pos";
const char* const sizeKey = "rootWindow/size";
const char* const browserKey = "rootWindow/browserVisible";
const char* const toolBarKey = "rootWindow/toolBarVisible";
const char* const statusBarKey = "rootWindow/statusBarVisible";

std::vector<VxRootWindow*>& rootWindows()
{
    // A function-local static is built on first use. The constructor appends to it and the
    // destructor erases from it.
    static std::vector<VxRootWindow*> windows;
    return windows;
}

bool& rootQuitting()
{
    static bool quitting = false;
    // Set only by a successful quit and reset when the last window is destroyed.
    return quitting;
}

void noteInRootWindow(QWidget* window, const QString& text)
{
    // A note raised in a root window shows in that window. Otherwise the oldest live window shows
    // it, and with no window left the note is dropped.
    if (auto* root = qobject_cast<VxRootWindow*>(window))
        return root->getStatusBar()->showMessage(text, statusNoteTimeout);
    if (!rootWindows().empty())
        rootWindows().front()->getStatusBar()->showMessage(text, statusNoteTimeout);
}

} // namespace

int VxRootWindow::getNumWindows()
{
    return static_cast<int>(rootWindows().size());
}

std::vector<VxRootWindow*> VxRootWindow::getWindows()
{
    return rootWindows();
}

bool VxRootWindow::isQuitting()
{
    return rootQuitting();
}

VxRootWindow::VxRootWindow()
    : QWidget(nullptr), menuBar_(new QMenuBar(this)), toolBar_(new QToolBar(this)),
      statusBar_(new VxRootStatusBar(this)), browser_(new VxRootBrowser(this)),
      panorama_(new VxPanorama(this)), sliceEdit_(new VxRootSliceEditWidget(this))
{
    // Registered first, so getNumWindows already counts this window while the rest of construction
    // runs.
    rootWindows().push_back(this);
    // Reinstalled by every window; the same function is passed each time.
    setRootStatusNote(&noteInRootWindow);
    panorama_->hide();
    // Every part must be handed to the mediator before initialise builds its actions into them.
    mediator_ = std::make_unique<VxRootMediator>(this);
    VxRootMediator& m = *mediator_;
    m.setStackListWidget(browser_->getStackListWidget());
    m.setSliceListWidget(browser_->getSliceListWidget());
    m.setToolBar(toolBar_);
    m.setSliceEditWidget(sliceEdit_);
    m.setStatusBar(statusBar_);
    m.setPanorama(panorama_);

    QMenu* file = menuBar_->addMenu(QStringLiteral("File"));
    QMenu* edit = menuBar_->addMenu(QStringLiteral("Edit"));
    QMenu* process = menuBar_->addMenu(QStringLiteral("Process"));
    QMenu* analyze = menuBar_->addMenu(QStringLiteral("Analyze"));
    QMenu* showMenu = menuBar_->addMenu(QStringLiteral("Show"));
    QMenu* help = menuBar_->addMenu(QStringLiteral("Help"));
    m.setFileMenu(file);
    m.setEditMenu(edit);
    m.setProcessMenu(process);
    m.setAnalyzeMenu(analyze);
    m.initialise();

    // Each widget takes its saved visibility before the window is first shown.
    addShowEntry(showMenu, "Tool bar", toolBarKey, toolBar_, &VxRootWindow::toggleToolBar);
    addShowEntry(showMenu, "Browser", browserKey, browser_, &VxRootWindow::toggleBrowser);
    addShowEntry(showMenu, "Status bar", statusBarKey, statusBar_, &VxRootWindow::toggleStatusBar);

    homepageEntry_ =
        help->addAction(QStringLiteral("Voxira Homepage [web]"), this, &VxRootWindow::openHomepage);
    help->addAction(QStringLiteral("Voxira Manual [web]"), this, &VxRootWindow::openPDFManual);
    mailingListEntry_ = help->addAction(QStringLiteral("Subscribe mailing list [web]"), this,
                                        &VxRootWindow::subscribeMailingList);
    // Checked again each time Help opens, so an address added to the settings while the program
    // runs takes effect at once.
    updateHelpEntries();
    connect(help, &QMenu::aboutToShow, this, &VxRootWindow::updateHelpEntries);
    help->addSeparator();
    help->addAction(QStringLiteral("About Voxira"), this, &VxRootWindow::about);

    // Both views have the same stretch, so while the panorama is hidden the slice-edit view takes
    // all the room.
    auto* views = new QFrame;
    auto* viewsLayout = new QHBoxLayout(views);
    viewsLayout->setSpacing(0);
    viewsLayout->setContentsMargins(0, 0, 0, 0);
    viewsLayout->addWidget(panorama_, 1);
    viewsLayout->addWidget(sliceEdit_, 1);
    splitter_ = new VxSplitter(this, QStringLiteral("rootWindowSplitter"));
    splitter_->setChildrenCollapsible(false);
    splitter_->setOrientation(Qt::Horizontal);
    splitter_->addWidget(browser_, 250);
    splitter_->addWidget(views, 750);
    splitter_->restoreSizes();

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menuBar_);
    layout->addWidget(toolBar_, 0);
    layout->addWidget(splitter_, 1);
    layout->addWidget(statusBar_, 0);

    // The windows delete themselves once the event loop quits, so destructors run and the list
    // empties.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);

    // Placed after the layout is built, because defaultSize reads the tool bar's and the layout's
    // size hints.
    VxWindowGeometrySettings::restore(this, posKey, sizeKey, defaultSize());
    VxWindowGeometrySettings::track(this, posKey, sizeKey);
    setWindowIcon(QIcon(QStringLiteral(":/logo/voxira.png")));
    setWindowFlags(Qt::Window);
    // An accepted close destroys the window, and its destructor takes it off the list.
    setAttribute(Qt::WA_DeleteOnClose);

    show();
    // An empty title gives the plain application name.
    setTitle(std::string());
    setAcceptDrops(true);
    statusBar_->showMessage(QStringLiteral("Ready."), 2000);
}

VxRootWindow::~VxRootWindow()
{
    // The mediator goes first, while the child widgets it points to still exist; Qt deletes the
    // children only after this body has run.
    mediator_.reset();
    std::erase(rootWindows(), this);
    // A quit is over once its last window has gone.
    if (rootWindows().empty()) rootQuitting() = false;
}

QAction* VxRootWindow::addShowEntry(QMenu* menu, const char* text, const char* key, QWidget* widget,
                                    void (VxRootWindow::*slot)())
{
    QAction* entry = menu->addAction(QString::fromUtf8(text), this, slot);
    entry->setCheckable(true);
    // A key absent from the settings counts as visible.
    const bool visible = QSettings().value(key, true).toBool();
    entry->setChecked(visible);
    widget->setVisible(visible);
    return entry;
}

QSize VxRootWindow::defaultSize() const
{
    // Two thirds of the desktop, widened so that the whole tool bar (a narrower one hides its
    // last tools in an extension menu) and the whole status bar show, as far as the screen allows.
    QSize size = desktopFraction(2.0 / 3.0);
    // For example, two thirds of a 1920 px desktop is 1280. A tool bar needing 1400 widens the
    // window to 1400, or to the screen's available width if that is smaller.
    const int needed = std::max(toolBar_->sizeHint().width(), minimumSizeHint().width());
    if (needed > size.width()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        size.setWidth(std::min(needed, screen->availableGeometry().width()));
    }
    return size;
}

void VxRootWindow::openStack(const std::string& path)
{
    mediator_->openStack(QFile::decodeName(path.c_str()));
}

void VxRootWindow::newWindow()
{
    // The new window owns itself: it is deleted when it closes or when the application quits. It
    // copies this window's size over its restored one.
    auto* window = new VxRootWindow;
    window->resize(size());
}

bool VxRootWindow::quit()
{
    statusBar_->showMessage(QStringLiteral("Exiting application..."));
    VxStackIO io(this);
    // If not all stacks close, the application keeps running with every window open.
    if (!io.closeAllStacks()) {
        statusBar_->showMessage(QStringLiteral("Exit canceled"), 1000);
        return false;
    }
    // Set before the loop quits, so closeEvent accepts each window's close during shutdown.
    rootQuitting() = true;
    QCoreApplication::quit();
    return true;
}

void VxRootWindow::setTitle(const std::string& title)
{
    setWindowTitle(title.empty() ? QStringLiteral("Voxira")
                                 : QStringLiteral("Voxira - ") + QFile::decodeName(title.c_str()));
}

namespace {

void toggleRootPart(QWidget* widget, const char* key)
{
    // isHidden reflects this widget's own state, not its ancestors', so toggling works even while
    // the window itself is hidden; the new state is saved.
    widget->setVisible(widget->isHidden());
    QSettings().setValue(key, !widget->isHidden());
}

} // namespace

void VxRootWindow::toggleBrowser()
{
    toggleRootPart(browser_, browserKey);
}

void VxRootWindow::toggleToolBar()
{
    toggleRootPart(toolBar_, toolBarKey);
}

void VxRootWindow::toggleStatusBar()
{
    toggleRootPart(statusBar_, statusBarKey);
}

void VxRootWindow::about()
{
    // A modal dialog on the stack; exec returns when OK or the window's close button ends it.
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("About Voxira"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new VxAboutWidget(&dialog));
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral(" OK "), &dialog);
    ok->setFixedSize(ok->sizeHint());
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    row->addStretch();
    row->addWidget(ok);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    dialog.exec();
}

QString VxRootWindow::manualIndex()
{
    // The manual's index is resolved against the executable's directory, and any ".." in the path
    // is cleaned away.
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QString::fromLatin1(manualIndexFromProgram)));
}

QString VxRootWindow::webAddress(const char* key)
{
    // An address made only of white space counts as unset.
    return QSettings().value(QString::fromLatin1(key)).toString().trimmed();
}

void VxRootWindow::updateHelpEntries()
{
    homepageEntry_->setEnabled(!webAddress(homepageAddressKey).isEmpty());
    mailingListEntry_->setEnabled(!webAddress(mailingListAddressKey).isEmpty());
}

void VxRootWindow::openInBrowser(const QUrl& url, const QString& title)
{
    // The address comes from the settings: shown as plain text.
    if (!QDesktopServices::openUrl(url))
        VxPrompter::message(QMessageBox::Warning, this, title,
                            QStringLiteral("No program could open %1.\nOpen it in a web browser.")
                                .arg(url.toDisplayString()),
                            QMessageBox::Ok, QMessageBox::NoButton, true);
}

void VxRootWindow::openHomepage()
{
    const QString address = webAddress(homepageAddressKey);
    if (!address.isEmpty()) openInBrowser(QUrl(address), QStringLiteral("Voxira Homepage"));
}

void VxRootWindow::openPDFManual()
{
    // The manual ships with the program as HTML pages.
    const QString index = manualIndex();
    // A missing manual is reported with its expected path in native separators, not as a failed
    // open.
    if (!QFileInfo::exists(index)) {
        VxPrompter::message(QMessageBox::Warning, this, QStringLiteral("Voxira Manual"),
                            QStringLiteral("The manual is not installed: %1 was not found.")
                                .arg(QDir::toNativeSeparators(index)),
                            QMessageBox::Ok, QMessageBox::NoButton, true);
        return;
    }
    openInBrowser(QUrl::fromLocalFile(index), QStringLiteral("Voxira Manual"));
}

void VxRootWindow::subscribeMailingList()
{
    const QString address = webAddress(mailingListAddressKey);
    if (!address.isEmpty()) openInBrowser(QUrl(address), QStringLiteral("Mailing list"));
}

void VxRootWindow::closeEvent(QCloseEvent* event)
{
    // Outside a quit, closing the last window becomes a quit. The event is ignored, so the window
    // stays if the quit is canceled; a successful quit sets the flag, and the closes that follow
    // are accepted.
    if (!rootQuitting() && getNumWindows() <= 1) {
        event->ignore();
        VxExceptionBox::guard(this, [this] { quit(); });
        return;
    }
    // While other windows remain, only this one closes.
    event->accept();
}

void VxRootWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags that carry URLs are accepted; non-local ones are skipped on drop.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void VxRootWindow::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls()) return;
    for (const QUrl& url : event->mimeData()->urls()) {
        const QString path = url.toLocalFile();
        // Each local file is opened through its own guard call, so each one is handled separately.
        if (!path.isEmpty()) VxExceptionBox::guard(this, [&] { mediator_->openStack(path); });
    }
    event->acceptProposedAction();
}

} // namespace voxira
