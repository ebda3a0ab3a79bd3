#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenuBar;
class QToolBar;
class QUrl;

namespace voxira {

class VxPanorama;
class VxRootBrowser;
class VxRootMediator;
class VxRootSliceEditWidget;
class VxRootStatusBar;
class VxSplitter;

// The main window: menus, tool bar, the browser of open stacks and slices, the panorama and
// the slice view of the current stack, and the status bar. It keeps its geometry and the
// visibility of its bars in the settings store. Closing the last one quits.
class VxRootWindow : public QWidget {
    Q_OBJECT

public:
    VxRootWindow();
    ~VxRootWindow() override;

    void openStack(const std::string& path);

    VxRootMediator* getMediator() const { return mediator_.get(); }
    VxRootBrowser* getBrowser() const { return browser_; }
    VxRootStatusBar* getStatusBar() const { return statusBar_; }
    QToolBar* getToolBar() const { return toolBar_; }
    QMenuBar* getMenuBar() const { return menuBar_; }
    VxSplitter* getSplitter() const { return splitter_; }
    VxPanorama* getPanorama() const { return panorama_; }
    VxRootSliceEditWidget* getSliceEditWidget() const { return sliceEdit_; }

    // The size of a first start: two thirds of the desktop, wide enough for the tool bar.
    QSize defaultSize() const;

    // The index page of the installed user manual (it may be missing).
    static QString manualIndex();
    // The address of a Help menu web page from the settings store; empty when unset.
    static QString webAddress(const char* key);

    static int getNumWindows();
    // The root windows now open, oldest first.
    static std::vector<VxRootWindow*> getWindows();
    static bool isQuitting();

public slots:
    void newWindow();
    // True when every stack was closed and the application is told to quit.
    bool quit();
    void setTitle(const std::string& title);
    void toggleBrowser();
    void toggleToolBar();
    void toggleStatusBar();
    void about();
    void openHomepage();
    void openPDFManual();
    void subscribeMailingList();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void updateHelpEntries();
    void openInBrowser(const QUrl& url, const QString& title);
    QAction* addShowEntry(QMenu* menu, const char* text, const char* key, QWidget* widget,
                          void (VxRootWindow::*slot)());

    QMenuBar* menuBar_;
    QToolBar* toolBar_;
    VxRootStatusBar* statusBar_;
    VxRootBrowser* browser_;
    VxPanorama* panorama_;
    VxRootSliceEditWidget* sliceEdit_;
    std::unique_ptr<VxRootMediator> mediator_;
    VxSplitter* splitter_ = nullptr;
    QAction* homepageEntry_ = nullptr;
    QAction* mailingListEntry_ = nullptr;
};

} // namespace voxira
