/*
 * Builds the developer menus of a launcher window and carries out their entries. Two helpers tie
 * each action to a callback, which changes the page's web settings, the stored window options or
 * the live view, or hands over to the tools, the zoom controller or the find bar. buildMenus()
 * discards the menus and builds them again from the present state, so a tick shows the state at
 * build time unless a signal is connected to keep it in step. Handlers for graphics-view features
 * look the view up at each call, since the window may be showing the other kind.
 */
#include "devtools/developerchrome.h"

#include "browserservice/pavlovacookiejar.h"
#include "page/orlixnetwork.h"
#include "page/webpageextsettings.h"
#include "toolkit/webattributes.h"
#include "tracesink.h"
#include "devtools/developertools.h"
#include "devtools/findbar.h"
#include "devtools/useragentdialog.h"
#include "devtools/zoomcontroller.h"
#include "window/launcherwindow.h"
#include "window/webinspector.h"
#include "window/webviewgraphicsbased.h"

#include <QActionGroup>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QtDebug>

// The tools object is the parent and deletes this one. m_formatAction starts null because only
// buildFormatMenu() can supply it, and the menus are built last, when the members their callbacks
// use exist.
DeveloperChrome::DeveloperChrome(LauncherWindow* window, DeveloperTools* tools)
    : QObject(tools)
    , m_window(window)
    , m_tools(tools)
    , m_zoom(new ZoomController(window))
    , m_searchBar(new FindBar(window->page(), window))
    , m_formatAction(nullptr)
{
    window->addToolBar(Qt::BottomToolBarArea, m_searchBar);
    // A tool bar added to a window would show with it; this one stays hidden until the Find entry
    // asks for it.
    m_searchBar->hide();
    buildMenus();
}

// The menus are children of the window, not of this object, so they would outlive it. If the
// window has already deleted them, the guarded pointers read null and the deletes do nothing.
DeveloperChrome::~DeveloperChrome()
{
    for (const QPointer<QMenu>& menu : m_menus)
        delete menu.data();
}

void DeveloperChrome::buildMenus()
{
    // Takes the entries off the bar but does not delete the QMenu objects behind them, which is
    // why the menus are also kept in a list.
    m_window->menuBar()->clear();
    // The entry that asked for the rebuild may be in one of these menus: it goes after its signal.
    for (const QPointer<QMenu>& menu : m_menus)
        if (menu)
            menu->deleteLater();
    // Emptied before the builders run, because addMenu() appends the new menus to the same list.
    // The order of the calls below is the order on the bar.
    m_menus.clear();
    buildFileMenu();
    buildEditMenu();
    buildViewMenu();
    buildFormatMenu();
    buildWindowMenu();
    buildDevelopMenu();
    buildSettingsMenu();
}

// Top-level menus must be made here: one that is not in m_menus would be neither deleted on a
// rebuild nor by the destructor. Submenus need no entry, as they are children of their menu.
QMenu* DeveloperChrome::addMenu(const QString& title)
{
    auto* menu = new QMenu(title, m_window);
    m_window->menuBar()->addMenu(menu);
    m_menus.append(menu);
    return menu;
}

// Connects with this object as context, so the callback cannot run after its destruction. The
// lambda holds its own copy of run, and an empty key sequence means no shortcut.
QAction* DeveloperChrome::addEntry(QMenu* menu, const QString& text, const QKeySequence& shortcut,
                                   const std::function<void()>& run)
{
    QAction* action = menu->addAction(text);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [run] { run(); });
    return action;
}

QAction* DeveloperChrome::addToggle(QMenu* menu, const QString& text, bool checked, const QKeySequence& shortcut,
                                    const std::function<void(bool)>& toggle)
{
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    // The starting tick is set before the signal is connected. In the other order, an entry that
    // starts ticked would run its callback on every menu rebuild.
    action->setChecked(checked);
    action->setShortcut(shortcut);
    // toggled also fires when code changes the tick, not just on a click, so the callbacks must
    // cope with being called for a state that is already in force.
    connect(action, &QAction::toggled, this, [toggle](bool on) { toggle(on); });
    return action;
}

// Adds the page's own actions, not copies: the page owns them and keeps their enabled state
// current, and deleting the menu leaves them alive. They belong to the page present at build time,
// so a replaced page needs a menu rebuild.
void DeveloperChrome::addPageActions(QMenu* menu, std::initializer_list<int> actions)
{
    for (int action : actions)
        menu->addAction(m_window->page()->action(QWebPage::WebAction(action)));
}

void DeveloperChrome::buildFileMenu()
{
    QMenu* file = addMenu(QStringLiteral("&File"));
    addEntry(file, QStringLiteral("New Window"), QKeySequence::New, [this] { m_tools->newWindow(); });
    QAction* open = file->addAction(tr("Open File..."));
    open->setShortcut(QKeySequence::Open);
    // Connected by slot name, which is resolved at run time: renaming the slot gives a warning and
    // a dead entry, not a compile error.
    connect(open, SIGNAL(triggered()), m_window, SLOT(openFile()));
    QAction* location = file->addAction(tr("Open Location..."));
    location->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(location, SIGNAL(triggered()), m_window, SLOT(openLocation()));
    addEntry(file, QStringLiteral("Close Window"), QKeySequence::Close, [this] { m_window->close(); });
    file->addSeparator();
    addEntry(file, QStringLiteral("Take Screen Shot..."), QKeySequence(), [this] { screenshot(); });
    addEntry(file, tr("Print..."), QKeySequence::Print, [this] { print(); });
    file->addSeparator();
    // Closes the windows instead of leaving the event loop directly, so each window gets its close
    // event and can refuse.
    addEntry(file, QStringLiteral("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), [] { QApplication::closeAllWindows(); });
}

void DeveloperChrome::buildEditMenu()
{
    QMenu* edit = addMenu(QStringLiteral("&Edit"));
    addPageActions(edit, {QWebPage::Undo, QWebPage::Redo});
    edit->addSeparator();
    addPageActions(edit, {QWebPage::Cut, QWebPage::Copy, QWebPage::Paste});
    edit->addSeparator();
    addEntry(edit, QStringLiteral("&Find"), QKeySequence(Qt::CTRL | Qt::Key_F), [this] { showFindBar(); });
    edit->addSeparator();
    // The starting tick comes from the page itself, so a rebuild keeps showing whether it is
    // editable.
    addToggle(edit, QStringLiteral("Set Editable"), m_window->page()->isContentEditable(), QKeySequence(),
              [this](bool on) { setEditable(on); });
    addEntry(edit, QStringLiteral("Clear Cookies"), QKeySequence(), [this] { clearCookies(); });
}

void DeveloperChrome::buildViewMenu()
{
    QMenu* view = addMenu(QStringLiteral("&View"));
    addPageActions(view, {QWebPage::Stop, QWebPage::Reload});
    view->addSeparator();
    addEntry(view, QStringLiteral("Zoom &In"), QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { zoomIn(); });
    addEntry(view, QStringLiteral("Zoom &Out"), QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { zoomOut(); });
    addEntry(view, QStringLiteral("Reset Zoom"), QKeySequence(Qt::CTRL | Qt::Key_0), [this] { resetZoom(); });
    addToggle(view, QStringLiteral("Zoom Text Only"), attribute(PlatformWebAttribute::ZoomTextOnly), QKeySequence(),
              [this](bool on) { toggleZoomTextOnly(on); });
    view->addSeparator();
    addEntry(view, QStringLiteral("Dump HTML"), QKeySequence(), [this] { dumpHtml(); });
}

void DeveloperChrome::buildFormatMenu()
{
    QMenu* format = addMenu(QStringLiteral("F&ormat"));
    m_formatAction = format->menuAction();
    // Hiding the menu's own action hides the whole menu. It shows only for an editable page, and
    // setEditable() keeps it that way between rebuilds.
    m_formatAction->setVisible(m_window->page()->isContentEditable());
    addPageActions(format, {QWebPage::ToggleBold, QWebPage::ToggleItalic, QWebPage::ToggleUnderline});
    QMenu* direction = format->addMenu(tr("Writing Direction"));
    addPageActions(direction, {QWebPage::SetTextDirectionDefault, QWebPage::SetTextDirectionLeftToRight,
                               QWebPage::SetTextDirectionRightToLeft});
}

void DeveloperChrome::buildWindowMenu()
{
    QMenu* window = addMenu(QStringLiteral("&Window"));
    QAction* fullScreen = addToggle(window, QStringLiteral("Toggle FullScreen"), m_window->isFullScreen(),
                                    QKeySequence(Qt::Key_F11), [this](bool on) { emit m_window->enteredFullScreenMode(on); });
    // Moves the tick when full screen changes by another route. This cannot loop: the signal ticks
    // the action, the action emits the signal once more, and the second setChecked() finds no
    // change and stays silent.
    connect(m_window, &LauncherWindow::enteredFullScreenMode, fullScreen, &QAction::setChecked);
}

void DeveloperChrome::buildDevelopMenu()
{
    QMenu* develop = addMenu(QStringLiteral("&Develop"));
    buildGraphicsViewMenu(develop);
    addToggle(develop, QStringLiteral("Toggle WebGL"), attribute(PlatformWebAttribute::WebGLEnabled), QKeySequence(),
              [this](bool on) { toggleWebGL(on); });
    addToggle(develop, QStringLiteral("Toggle Spatial Navigation"),
              attribute(PlatformWebAttribute::SpatialNavigationEnabled), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
              [this](bool on) { toggleSpatialNavigation(on); });
    addToggle(develop, QStringLiteral("Toggle Frame Flattening"),
              attribute(PlatformWebAttribute::FrameFlatteningEnabled), QKeySequence(),
              [this](bool on) { toggleFrameFlattening(on); });
    addToggle(develop, QStringLiteral("Toggle touch mocking"), m_tools->touchMocking(),
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T), [this](bool on) { m_tools->setTouchMocking(on); });
    develop->addSeparator();
    addToggle(develop, QStringLiteral("Enable Local Storage"), attribute(PlatformWebAttribute::LocalStorageEnabled),
              QKeySequence(), [this](bool on) { toggleLocalStorage(on); });
    addToggle(develop, QStringLiteral("Enable Offline Storage Database"),
              attribute(PlatformWebAttribute::OfflineStorageDatabaseEnabled), QKeySequence(),
              [this](bool on) { toggleOfflineStorageDatabase(on); });
    addToggle(develop, QStringLiteral("Enable Offline Web Application Cache"),
              attribute(PlatformWebAttribute::OfflineWebApplicationCacheEnabled), QKeySequence(),
              [this](bool on) { toggleOfflineWebApplicationCache(on); });
    addToggle(develop, QStringLiteral("Set Offline Storage Default Quota Size"),
              QWebSettings::offlineStorageDefaultQuota() != 0, QKeySequence(),
              [this](bool) { setOfflineStorageDefaultQuota(); });
    develop->addSeparator();
    addEntry(develop, QStringLiteral("Change User Agent"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U),
             [this] { showUserAgentDialog(); });
    addEntry(develop, QStringLiteral("Select Elements..."), QKeySequence(), [this] { selectElements(); });
    // The window may have no inspector; the entry then starts unticked and toggleInspector() does
    // nothing.
    WebInspector* inspector = m_window->inspector();
    QAction* showInspector = addToggle(develop, QStringLiteral("Show Web Inspector"),
                                       inspector && inspector->isVisible(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I),
                                       [this](bool on) { toggleInspector(on); });
    // Keeps the tick right when the inspector is closed from its own window and not from this
    // menu.
    if (inspector)
        connect(inspector, &WebInspector::visibleChanged, showInspector, &QAction::setChecked);
    develop->addSeparator();
    addEntry(develop, QStringLiteral("Load URLs from file"), QKeySequence(), [this] { loadURLListFromFile(); });
}

// Builds the entries that are offered only while the window uses a QGraphicsView. The first toggle
// switches the kind of view, and the rest are enabled and disabled along with it.
void DeveloperChrome::buildGraphicsViewMenu(QMenu* develop)
{
    QMenu* menu = develop->addMenu(QStringLiteral("QGraphicsView"));
    const bool graphicsBased = m_window->isGraphicsBased();
    const WindowOptions& options = m_window->windowOptions();
    // Queued: the rebuild replaces this very menu.
    QAction* useGraphicsView = addToggle(menu, QStringLiteral("Toggle use of QGraphicsView"), graphicsBased,
                                         QKeySequence(), [this](bool on) {
                                             // The method is found by name at run time, so
                                             // toggleWebView must stay known to the meta-object
                                             // system and keep its single bool argument.
                                             QMetaObject::invokeMethod(this, "toggleWebView", Qt::QueuedConnection,
                                                                       Q_ARG(bool, on));
                                         });
    QList<QAction*> dependent;
    dependent << addToggle(menu, QStringLiteral("Toggle Accelerated Compositing"),
                           attribute(PlatformWebAttribute::AcceleratedCompositingEnabled), QKeySequence(),
                           [this](bool on) { toggleAcceleratedCompositing(on); });
    dependent << addToggle(menu, QStringLiteral("Toggle Resizes To Contents Mode"), options.resizesToContents,
                           QKeySequence(), [this](bool on) { toggleResizesToContents(on); });
    dependent << addToggle(menu, QStringLiteral("Toggle Tiled Backing Store"),
                           attribute(PlatformWebAttribute::TiledBackingStoreEnabled), QKeySequence(),
                           [this](bool on) { toggleTiledBackingStore(on); });
    // The submenu cannot join the list of dependent actions, so it gets the toggle and follows it
    // in its own builder.
    buildViewportUpdateModeMenu(menu, useGraphicsView);
    menu->addSeparator();
    dependent << addEntry(menu, QStringLiteral("Animated Flip"), QKeySequence(), [this] { animatedFlip(); });
    dependent << addEntry(menu, QStringLiteral("Animated Y-Flip"), QKeySequence(), [this] { animatedYFlip(); });
    dependent << addEntry(menu, QStringLiteral("Clone Window"), QKeySequence(), [this] { m_tools->cloneWindow(); });
    menu->addSeparator();
    dependent << addToggle(menu, QStringLiteral("Show FPS"), options.showFps, QKeySequence(),
                           [this](bool on) { showFPS(on); });
    // The first line sets the present state and the connection follows later changes; without the
    // first, the entries would start enabled in a window with a plain view.
    for (QAction* action : dependent) {
        action->setEnabled(graphicsBased);
        connect(useGraphicsView, &QAction::toggled, action, &QAction::setEnabled);
    }
}

void DeveloperChrome::buildViewportUpdateModeMenu(QMenu* graphicsView, QAction* useGraphicsView)
{
    QMenu* menu = graphicsView->addMenu(QStringLiteral("Change Viewport Update Mode"));
    // Disabling the menu's action blocks the whole submenu, so its entries need no handling of
    // their own.
    menu->menuAction()->setEnabled(useGraphicsView->isChecked());
    connect(useGraphicsView, &QAction::toggled, menu->menuAction(), &QAction::setEnabled);
    // The menu is the group's parent, so the group goes with it when the menus are rebuilt.
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    // The numbers are Qt's ViewportUpdateMode values and are cast back in
    // changeViewportUpdateMode(). They do not follow the menu order: the fourth entry is 4 and the
    // fifth is 3, so a position cannot stand in for the mode.
    const struct {
        const char* text;
        int mode;
    } modes[] = {{"FullViewportUpdate", 0}, {"MinimalViewportUpdate", 1}, {"SmartViewportUpdate", 2},
                 {"BoundingRectViewportUpdate", 4}, {"NoViewportUpdate", 3}};
    for (const auto& entry : modes) {
        QAction* action = menu->addAction(QString::fromLatin1(entry.text));
        action->setCheckable(true);
        // If the stored option matches none of the five modes, no entry is ticked.
        action->setChecked(m_window->windowOptions().viewportUpdateMode == entry.mode);
        group->addAction(action);
        // Copied so that the lambda holds the number itself; entry refers to a local array that is
        // gone by the time the action is triggered.
        const int mode = entry.mode;
        // triggered fires just for the entry the user picks, whereas toggled would also fire for
        // the one the exclusive group unticks.
        connect(action, &QAction::triggered, this, [this, mode] { changeViewportUpdateMode(mode); });
    }
}

void DeveloperChrome::buildSettingsMenu()
{
    QMenu* settings = addMenu(QStringLiteral("&Settings"));
    const WindowOptions& options = m_window->windowOptions();
    addToggle(settings, QStringLiteral("Use Disk Cache"), options.useDiskCache, QKeySequence(),
              [this](bool on) { setDiskCache(on); });
    // The "Disable" entries are ticked while their feature is off.
    addToggle(settings, QStringLiteral("Disable Auto Load Images"), !attribute(PlatformWebAttribute::AutoLoadImages),
              QKeySequence(), [this](bool on) { toggleAutoLoadImages(on); });
    // The tick is the inverse of the attribute, matching togglePlugins(), which inverts it again
    // when it writes.
    addToggle(settings, QStringLiteral("Disable Plugins"), !attribute(PlatformWebAttribute::PluginsEnabled),
              QKeySequence(), [this](bool on) { togglePlugins(on); });
    // May be null; the entry then starts unticked, and its handler checks the pointer again before
    // it writes.
    WebPageExtSettings* ext = m_window->pageExtSettings();
    addToggle(settings, QStringLiteral("Enable interrupting js scripts"), ext && ext->interruptingJavaScriptEnabled,
              QKeySequence(), [this](bool on) { toggleInterruptingJavaScriptEnabled(on); });
    addToggle(settings, QStringLiteral("Enable js popup windows"),
              attribute(PlatformWebAttribute::JavascriptCanOpenWindows), QKeySequence(),
              [this](bool on) { toggleJavascriptCanOpenWindows(on); });
    addToggle(settings, QStringLiteral("Save Cookies on Disk"), options.useDiskCookies, QKeySequence(),
              [this](bool on) { setUseDiskCookies(on); });
}

// Reads the settings of the window's present page, not the global ones, and looks the page up at
// each call, so the answer belongs to the page now showing.
bool DeveloperChrome::attribute(PlatformWebAttribute which) const
{
    return platformAttribute(m_window->page()->settings(), which);
}

// Writes to the present page only. Handlers that must also record the choice in the window options
// do so themselves.
void DeveloperChrome::setAttribute(PlatformWebAttribute which, bool on)
{
    setPlatformAttribute(m_window->page()->settings(), which, on);
}

// Gives null when the window shows the plain view, so callers must test the result before using
// it.
WebViewGraphicsBased* DeveloperChrome::graphicsView() const
{
    return qobject_cast<WebViewGraphicsBased*>(m_window->getView());
}

void DeveloperChrome::showFindBar() { m_searchBar->showFindBar(); }
void DeveloperChrome::find(int mode) { m_searchBar->find(mode); }
void DeveloperChrome::zoomIn() { m_zoom->zoomIn(); }
void DeveloperChrome::zoomOut() { m_zoom->zoomOut(); }
void DeveloperChrome::resetZoom() { m_zoom->resetZoom(); }

void DeveloperChrome::toggleZoomTextOnly(bool on) { setAttribute(PlatformWebAttribute::ZoomTextOnly, on); }
void DeveloperChrome::toggleTiledBackingStore(bool on) { setAttribute(PlatformWebAttribute::TiledBackingStoreEnabled, on); }
void DeveloperChrome::toggleWebGL(bool on) { setAttribute(PlatformWebAttribute::WebGLEnabled, on); }
void DeveloperChrome::toggleSpatialNavigation(bool on) { setAttribute(PlatformWebAttribute::SpatialNavigationEnabled, on); }
void DeveloperChrome::toggleFrameFlattening(bool on) { setAttribute(PlatformWebAttribute::FrameFlatteningEnabled, on); }
void DeveloperChrome::toggleLocalStorage(bool on) { setAttribute(PlatformWebAttribute::LocalStorageEnabled, on); }
void DeveloperChrome::toggleJavascriptCanOpenWindows(bool on) { setAttribute(PlatformWebAttribute::JavascriptCanOpenWindows, on); }
// The argument says whether to disable: ticking passes true and stores false, so images stop
// loading automatically.
void DeveloperChrome::toggleAutoLoadImages(bool disable) { setAttribute(PlatformWebAttribute::AutoLoadImages, !disable); }
void DeveloperChrome::togglePlugins(bool disable) { setAttribute(PlatformWebAttribute::PluginsEnabled, !disable); }

void DeveloperChrome::toggleOfflineStorageDatabase(bool on)
{
    setAttribute(PlatformWebAttribute::OfflineStorageDatabaseEnabled, on);
}

void DeveloperChrome::toggleOfflineWebApplicationCache(bool on)
{
    setAttribute(PlatformWebAttribute::OfflineWebApplicationCacheEnabled, on);
}

void DeveloperChrome::toggleAcceleratedCompositing(bool on)
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d]\n", __FUNCTION__, __LINE__);
    // The choice is stored in the options as well as in the page's settings, whereas the simple
    // toggles above change the settings alone.
    m_window->editableWindowOptions().useCompositing = on;
    setAttribute(PlatformWebAttribute::AcceleratedCompositingEnabled, on);
}

void DeveloperChrome::toggleResizesToContents(bool on)
{
    // Stored even when no graphics view is showing, since the menu takes its starting tick from
    // this option.
    m_window->editableWindowOptions().resizesToContents = on;
    if (WebViewGraphicsBased* view = graphicsView())
        view->setResizesToContents(on);
}

// Reached through the queued call in the graphics-view menu, after the click that asked for it has
// finished with its action. Calling it straight from that action's signal could delete the menu
// during its own signal.
void DeveloperChrome::toggleWebView(bool graphicsBased)
{
    m_tools->toggleWebView(graphicsBased);
}

// Takes effect only when useUiMode is 0 and the page has extended settings; otherwise the request
// is dropped.
void DeveloperChrome::toggleInterruptingJavaScriptEnabled(bool on)
{
    WebPageExtSettings* settings = m_window->pageExtSettings();
    if (m_window->windowOptions().useUiMode == 0 && settings)
        settings->interruptingJavaScriptEnabled = on;
}

// A non-zero quota in the window options is applied without asking. With zero there, a dialog asks
// for a number from 0 to 26214400 (25 MiB); cancelling keeps the quota in force.
void DeveloperChrome::setOfflineStorageDefaultQuota()
{
    const quint64 configured = m_window->windowOptions().offlineStorageDefaultQuota;
    if (configured) {
        QWebSettings::setOfflineStorageDefaultQuota(qint64(configured));
        return;
    }
    bool ok = false;
    const int quota = QInputDialog::getInt(m_window, QStringLiteral("Offline Storage Default Quota Size"),
                                           QStringLiteral("Quota Size"), 0, 0, 26214400, 1, &ok);
    // Tested instead of the number, because 0 is a valid answer and is also what a cancelled
    // dialog returns here.
    if (ok)
        QWebSettings::setOfflineStorageDefaultQuota(quota);
}

void DeveloperChrome::clearCookies()
{
    getBrowserCookieJarInstance()->reset();
}

void DeveloperChrome::setUseDiskCookies(bool on)
{
    getBrowserCookieJarInstance()->setDiskStorageEnabled(on);
}

// Switches the disk cache of the page's network access manager, and of the managers that a
// rebuilt view installs.
void DeveloperChrome::setDiskCache(bool on)
{
    m_window->editableWindowOptions().useDiskCache = on;
    // A network manager of another class fails the cast and is left alone; the option above is
    // still recorded.
    if (auto* network = qobject_cast<orlixNetwork*>(m_window->page()->networkAccessManager()))
        network->setEnableDiskCache(on);
}

// Records the mode for the next menu build and applies it at once if a graphics view is showing.
// The number must be a valid ViewportUpdateMode, because the cast does not check it.
void DeveloperChrome::changeViewportUpdateMode(int mode)
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d]\n", __FUNCTION__, __LINE__);
    m_window->editableWindowOptions().viewportUpdateMode = mode;
    if (WebViewGraphicsBased* view = graphicsView())
        view->setViewportUpdateMode(QGraphicsView::ViewportUpdateMode(mode));
}

void DeveloperChrome::animatedFlip()
{
    if (WebViewGraphicsBased* view = graphicsView())
        view->animatedFlip();
}

void DeveloperChrome::animatedYFlip()
{
    if (WebViewGraphicsBased* view = graphicsView())
        view->animatedYFlip();
}

void DeveloperChrome::showFPS(bool on)
{
    WebViewGraphicsBased* view = graphicsView();
    // Returns before the option is stored, so without a graphics view the setting stays as it was.
    if (!view)
        return;
    m_window->editableWindowOptions().showFps = on;
    view->setFrameRateMeasurementEnabled(on);
    // Removes the message left in the status bar, which would otherwise stay after measuring
    // stops.
    if (!on)
        m_window->statusBar()->clearMessage();
}

void DeveloperChrome::toggleInspector(bool show)
{
    if (WebInspector* inspector = m_window->inspector())
        inspector->setVisible(show);
}

// Makes the page editable or read-only and shows or hides the Format menu to match. The null test
// covers a call made before that menu is built.
void DeveloperChrome::setEditable(bool on)
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], status=%d\n", __FUNCTION__, __LINE__, on);
    m_window->page()->setContentEditable(on);
    if (m_formatAction)
        m_formatAction->setVisible(on);
}

void DeveloperChrome::dumpHtml()
{
    qDebug() << "HTML: " << m_window->page()->mainFrame()->toHtml();
}

void DeveloperChrome::print()
{
    QPrintPreviewDialog dialog(m_window);
    QWebFrame* frame = m_window->page()->mainFrame();
    // The preview may ask for its pages several times, for example after a change of paper, and
    // each request prints the frame again. With the frame as context, the connection ends if the
    // frame is destroyed.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, frame, [frame](QPrinter* printer) { frame->print(printer); });
    dialog.exec();
}

// Shows a picture of the view in a separate preview window and offers to save it. Cancelling the
// file dialog leaves the preview open and writes nothing.
void DeveloperChrome::screenshot()
{
    // Taken before the preview and the file dialog open, so neither can appear in the picture.
    const QPixmap pixmap = m_window->getView()->grab();
    auto* label = new QLabel;
    // The label has no parent, so closing it is what frees it.
    label->setAttribute(Qt::WA_DeleteOnClose);
    label->setObjectName(QStringLiteral("ScreenshotPreview"));
    label->setWindowTitle(QStringLiteral("Screenshot - Preview"));
    label->setPixmap(pixmap);
    label->show();
    const QString fileName = QFileDialog::getSaveFileName(label, QStringLiteral("Screenshot"), QString(), QString(),
                                                          nullptr, QFileDialog::DontUseNativeDialog);
    if (fileName.isEmpty())
        return;
    // The format is fixed and overrides the suffix: a file named shot.jpg still holds PNG data.
    pixmap.save(fileName, "png");
    label->setWindowTitle(QStringLiteral("Screenshot - Saved at %1").arg(fileName));
}

// Highlights the elements of the main frame that match a CSS selector; the suggested "a" finds the
// links. Elements inside child frames are not searched. A cancelled dialog or an empty selector
// changes nothing.
void DeveloperChrome::selectElements()
{
    bool ok = false;
    const QString selector = QInputDialog::getText(m_window, QStringLiteral("Select elements"),
                                                   QStringLiteral("Choose elements"), QLineEdit::Normal,
                                                   QStringLiteral("a"), &ok);
    if (!ok || selector.isEmpty())
        return;
    const QWebElementCollection elements = m_window->page()->mainFrame()->findAllElements(selector);
    // A QWebElement is a handle, so the copy in the loop still changes the document. The colour
    // goes into each element's inline style and stays until something changes it or the page is
    // loaded again.
    for (QWebElement element : elements)
        element.setStyleProperty(QStringLiteral("background-color"), QStringLiteral("yellow"));
    m_window->statusBar()->showMessage(QStringLiteral("%1 element(s) selected").arg(elements.count()), 5000);
}

// Offers the current user agent for editing, but only when useUiMode is 0 and the page has
// extended settings. Cancelling, or accepting an empty text, leaves the agent unchanged.
void DeveloperChrome::showUserAgentDialog()
{
    WebPageExtSettings* settings = m_window->pageExtSettings();
    if (m_window->windowOptions().useUiMode != 0 || !settings)
        return;
    // The empty URL asks for the agent without naming a particular site.
    UserAgentDialog dialog(settings->userAgentForUrl(QUrl()), m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString text = dialog.chosenText();
    if (text.isEmpty())
        return;
    // Applied first and remembered afterwards; a text reaches the remembered list only if it was
    // accepted and is not empty.
    settings->setUserAgent(text);
    UserAgentDialog::rememberCustom(text);
}

// Hands the chosen file to the tools object, which does the loading. A cancelled dialog gives an
// empty name and starts nothing.
void DeveloperChrome::loadURLListFromFile()
{
    const QString fileName = QFileDialog::getOpenFileName(m_window, tr("Load URL list from file"), QString(),
                                                          tr("Text Files (*.txt);;All Files (*)"), nullptr,
                                                          QFileDialog::DontUseNativeDialog);
    if (!fileName.isEmpty())
        m_tools->startUrlList(fileName, 0, 0);
}
