// The developer's tools on a developer window (ui mode 0): the chrome (menus, find bar, zoom,
// dialogs), downloads, the URL-list robot, touch mocking, sibling windows and the view switch.
// They attach to a LauncherWindow from outside; the TV window knows none of them.
#ifndef YVK_DEVELOPERTOOLS_H
#define YVK_DEVELOPERTOOLS_H

#include "devtools/touchmocking.h"
#include "window/windowcontext.h"

#include <QObject>

class DeveloperChrome;
class DownloadSaver;
class LauncherWindow;
class QGraphicsScene;
class QNetworkRequest;
class UrlLoader;

class DeveloperTools : public QObject {
    Q_OBJECT

public:
    // The tools of window, made on the first call; null, and nothing attached, unless window is
    // a developer window.
    static DeveloperTools* attach(LauncherWindow* window);
    // The tools attached to window, or null.
    static DeveloperTools* of(const LauncherWindow* window);
    // base, with these tools for every developer window made with it and the windows it opens.
    static WindowContext developerContext(WindowContext base);

    DeveloperChrome* chrome() const { return m_chrome; }
    // Null until the page first asks for a download.
    DownloadSaver* downloads() const { return m_downloads; }
    UrlLoader* listLoader() const { return m_listLoader; }
    bool touchMocking() const { return m_mockTouch; }

    // Walks the URLs of a list file through the main frame, replacing a walk under way.
    UrlLoader* startUrlList(const QString& fileName, int timeoutSeconds, int extraTimeSeconds);

public slots:
    void setTouchMocking(bool on);
    void sendTouchEvent();
    // A new developer window like this one; the clone shows this window's graphics scene (none
    // without the graphics view).
    LauncherWindow* newWindow();
    LauncherWindow* cloneWindow();
    // Rebuilds the view as a graphics view or a plain one, and the menus with it.
    void toggleWebView(bool graphicsBased);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void watchView(QWidget* view);
    void showLinkHover(const QString& link, const QString& toolTip);
    void downloadRequest(const QNetworkRequest& request);

private:
    explicit DeveloperTools(LauncherWindow* window);
    ~DeveloperTools() override;
    LauncherWindow* openSibling(QGraphicsScene* scene);

    LauncherWindow* m_window;
    DeveloperChrome* m_chrome;
    DownloadSaver* m_downloads;
    UrlLoader* m_listLoader;
    bool m_mockTouch;
    TouchMocking m_touchMocking;
};

#endif
