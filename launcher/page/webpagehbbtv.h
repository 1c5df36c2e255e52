// The page of an HbbTV application window.
#ifndef YVK_WEBPAGEHBBTV_H
#define YVK_WEBPAGEHBBTV_H

#include "hbbtv/qwebapplication.h"
#include "page/launcherpage.h"
#include "page/scriptwindowcreator.h"

#include <QUrl>

class LauncherWindow;

class WebPageHbbtv : public LauncherPage<QWebApplication> {
    Q_OBJECT

public:
    // The object name of every window a page's script opened.
    static constexpr const char* kScriptWindowName = "WidgetMode";

    explicit WebPageHbbtv(QObject* parent = nullptr);

    // "%LANG" in the configured user agent becomes the current value of LC_ALL.
    QString userAgentForUrl(const QUrl& url) const override;

    // Set by the window that shows the page; without one, scripts of the page open no window.
    void setWindowCreator(ScriptWindowCreator creator);

signals:
    void createWindowByJS(LauncherWindow* window);
    // A media element of the page changed state (the platform engine's page signal).
    void mediaPlayerStateChanged();

public slots:
    // An action's data names the URL to open, when an action asked.
    void openUrlInDefaultBrowser(const QUrl& url = QUrl());
    // Reached by name as well, so a slot of this class; the rule is the shared one.
    bool shouldInterruptJavaScript() override { return LauncherPage::shouldInterruptJavaScript(); }

    // What the platform's page shows for a failed load stands; the failure is logged first.
    bool extension(Extension extension, const ExtensionOption* option, ExtensionReturn* output) override;
    bool supportsExtension(Extension extension) const override;

protected:
    // A window a script opens is a launcher window that the manager adopts: a modal dialog is
    // application-modal, any other window a frameless 1280 x 720 one without scroll bars.
    QWebPage* createWindow(WebWindowType type) override;

private:
    ScriptWindowCreator m_windowCreator;
};

#endif
