// The menus, find bar and developer tools of a developer window (ui mode 0): zoom, find,
// screenshot, HTML dump, element selection, user agent, storage quota, printing, editing, and the
// switches of the web engine and of the view.
#ifndef YVK_DEVELOPERCHROME_H
#define YVK_DEVELOPERCHROME_H

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class DeveloperTools;
class FindBar;
class LauncherWindow;
class QAction;
class QMenu;
class QWebSettings;
class WebViewGraphicsBased;
class ZoomController;
enum class PlatformWebAttribute;

class DeveloperChrome : public QObject {
    Q_OBJECT

public:
    // tools: the window's other tools, which some entries drive; the chrome's owner.
    DeveloperChrome(LauncherWindow* window, DeveloperTools* tools);
    ~DeveloperChrome() override;

    // Builds the menus anew on the window's menu bar; the find bar and the zoom stay.
    void buildMenus();

    ZoomController* zoom() const { return m_zoom; }
    FindBar* findBar() const { return m_searchBar; }
    QAction* formatAction() const { return m_formatAction; }

public slots:
    void showFindBar();
    void find(int mode);
    void zoomIn();
    void zoomOut();
    void resetZoom();
    void toggleZoomTextOnly(bool on);
    void print();
    void screenshot();
    void setEditable(bool on);
    void dumpHtml();
    void loadURLListFromFile();
    void toggleWebView(bool graphicsBased);
    void toggleAcceleratedCompositing(bool on);
    void toggleTiledBackingStore(bool on);
    void toggleResizesToContents(bool on);
    void toggleWebGL(bool on);
    void toggleSpatialNavigation(bool on);
    void toggleFrameFlattening(bool on);
    void toggleInterruptingJavaScriptEnabled(bool on);
    void toggleJavascriptCanOpenWindows(bool on);
    void toggleAutoLoadImages(bool disable);
    void togglePlugins(bool disable);
    void toggleLocalStorage(bool on);
    void toggleOfflineStorageDatabase(bool on);
    void toggleOfflineWebApplicationCache(bool on);
    void setOfflineStorageDefaultQuota();
    void setUseDiskCookies(bool on);
    void setDiskCache(bool on);
    void clearCookies();
    void changeViewportUpdateMode(int mode);
    void animatedFlip();
    void animatedYFlip();
    void selectElements();
    void showFPS(bool on);
    void showUserAgentDialog();
    void toggleInspector(bool show);

private:
    QMenu* addMenu(const QString& title);
    QAction* addEntry(QMenu* menu, const QString& text, const QKeySequence& shortcut, const std::function<void()>& run);
    QAction* addToggle(QMenu* menu, const QString& text, bool checked, const QKeySequence& shortcut,
                       const std::function<void(bool)>& toggle);
    void addPageActions(QMenu* menu, std::initializer_list<int> actions);
    void buildFileMenu();
    void buildEditMenu();
    void buildViewMenu();
    void buildFormatMenu();
    void buildWindowMenu();
    void buildDevelopMenu();
    void buildGraphicsViewMenu(QMenu* develop);
    void buildViewportUpdateModeMenu(QMenu* graphicsView, QAction* useGraphicsView);
    void buildSettingsMenu();
    bool attribute(PlatformWebAttribute attribute) const;
    void setAttribute(PlatformWebAttribute attribute, bool on);
    WebViewGraphicsBased* graphicsView() const;

    LauncherWindow* m_window;
    DeveloperTools* m_tools;
    ZoomController* m_zoom;
    FindBar* m_searchBar;
    QAction* m_formatAction;
    QList<QPointer<QMenu>> m_menus;
};

#endif
