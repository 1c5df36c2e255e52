// The engine hooks both page kinds answer alike, written once over their engine page class
// (QWebPage for WebPage, the HbbTV QWebApplication for WebPageHbbtv) and answered through
// WebPageExtSettings. A template carries no Q_OBJECT: each page class adds its own, with its
// signals and the slots reached by name.
#ifndef YVK_LAUNCHERPAGE_H
#define YVK_LAUNCHERPAGE_H

#include "page/webpageextsettings.h"
#include "toolkit/tvkeycodes.h"

#include <QAuthenticator>
#include <QEvent>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWebFrame>
#include <QWebPage>

template <class EnginePage>
class LauncherPage : public EnginePage, public WebPageExtSettings {
public:
    LauncherPage(QObject* parent, bool hbbtvPage)
        : EnginePage(parent)
        , WebPageExtSettings(this, hbbtvPage)
    {
        // Every feature a page asks for (notifications, geolocation) is granted.
        QObject::connect(this, &QWebPage::featurePermissionRequested, this, &LauncherPage::grantPermission);
        TvKeyCodes::enableOn(this);
    }

    bool shouldInterruptJavaScript() override
    {
        return interruptingJavaScriptEnabled && EnginePage::shouldInterruptJavaScript();
    }

    void connectNetworkAccessManager(QNetworkAccessManager* manager) override
    {
        QObject::connect(manager, &QNetworkAccessManager::authenticationRequired, this,
                         &LauncherPage::answerAuthentication, Qt::UniqueConnection);
    }

protected:
    bool event(QEvent* event) override
    {
        if (swallowsFocusOut(event))
            return true;
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            return deliverWithTvKeyCode(static_cast<QKeyEvent*>(event));
        return EnginePage::event(event);
    }

    QObject* createPlugin(const QString& classId, const QUrl&, const QStringList&, const QStringList&) override
    {
        return createPluginObject(classId);
    }

    bool acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request,
                                 QWebPage::NavigationType type) override
    {
        if (divertModifiedNavigation(request, [this] { return this->createWindow(QWebPage::WebBrowserWindow); }))
            return false;
        return EnginePage::acceptNavigationRequest(frame, request, type);
    }

    QString chooseFile(QWebFrame*, const QString&) override { return QString(); }

    void javaScriptAlert(QWebFrame* frame, const QString& message) override { logAlert(frame, message); }

    void javaScriptConsoleMessage(const QString& message, int lineNumber, const QString& sourceID) override
    {
        logConsoleMessage(message, lineNumber, sourceID);
    }

private:
    // The remote's keys reach script with the codes TV applications expect.
    bool deliverWithTvKeyCode(QKeyEvent* event)
    {
        QKeyEvent tvKey = TvKeyCodes::withDomKeyCode(*event);
        tvKey.setAccepted(event->isAccepted());
        const bool handled = EnginePage::event(&tvKey);
        event->setAccepted(tvKey.isAccepted());
        return handled;
    }

    void answerAuthentication(QNetworkReply* reply, QAuthenticator* authenticator)
    {
        askForCredentials(reply, authenticator);
    }

    void grantPermission(QWebFrame* frame, QWebPage::Feature feature)
    {
        this->setFeaturePermission(frame, feature, QWebPage::PermissionGrantedByUser);
    }
};

#endif
