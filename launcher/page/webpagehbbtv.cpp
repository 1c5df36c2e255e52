/*
 * Extends the platform's HbbTV page with the behaviour it shares with the other page kind and with
 * windows opened by scripts. For a script window, createWindow asks the installed creator for a
 * launcher window, announces it through createWindowByJS, shapes and shows it, then gives its page
 * back to the engine to load into.
 */
#include "page/webpagehbbtv.h"

#include "tracesink.h"

#include <QWebFrame>
#include <QWidget>

#include <utility>

WebPageHbbtv::WebPageHbbtv(QObject* parent)
    : LauncherPage<QWebApplication>(parent, true)
{
    initialisePage();
}

QString WebPageHbbtv::userAgentForUrl(const QUrl& url) const
{
    // With no configured agent the platform's own answer stands, and no %LANG replacement takes
    // place.
    if (userAgent().isEmpty())
        return QWebApplication::userAgentForUrl(url);
    // Read on every request: the application manager may change the language at any time.
    const QString language = QString::fromLatin1(qgetenv("LC_ALL"));
    return QString(userAgent()).replace(QLatin1String("%LANG"), language);
}

void WebPageHbbtv::setWindowCreator(ScriptWindowCreator creator)
{
    m_windowCreator = std::move(creator);
}

QWebPage* WebPageHbbtv::createWindow(WebWindowType type)
{
    fprintf_ptr(stderr, "### >WebPageHbbtv::%s[%4d], type=%d\n", __FUNCTION__, __LINE__, int(type));
    const ScriptWindow opened = m_windowCreator ? m_windowCreator() : ScriptWindow();
    // A null result tells the engine that no window was opened, so the script's request fails
    // without side effects: nothing has been named, emitted or shown yet.
    if (!opened.window || !opened.widget || !opened.page)
        return nullptr;
    opened.widget->setObjectName(QLatin1String(kScriptWindowName));
    emit createWindowByJS(opened.window); // the manager owns it from here on
    if (type == WebModalDialog) {
        opened.widget->setWindowModality(Qt::ApplicationModal);
    } else {
        opened.widget->resize(1280, 720);
        opened.widget->setWindowFlags(Qt::FramelessWindowHint);
        opened.page->mainFrame()->setScrollBarPolicy(Qt::Vertical, Qt::ScrollBarAlwaysOff);
        opened.page->mainFrame()->setScrollBarPolicy(Qt::Horizontal, Qt::ScrollBarAlwaysOff);
    }
    opened.widget->show();
    opened.widget->activateWindow(); // in front of the viewer, so the remote's keys go to it
    return opened.page;
}

bool WebPageHbbtv::extension(Extension extension, const ExtensionOption* option, ExtensionReturn* output)
{
    if (extension == ErrorPageExtension)
        noteLoadFailure(static_cast<const ErrorPageExtensionOption*>(option));
    // supportsExtension claims ErrorPageExtension even where the platform page lacks it, because
    // the engine asks that first and failures would otherwise go unlogged. So the platform is
    // asked again here before the call is passed on.
    return QWebApplication::supportsExtension(extension) && QWebApplication::extension(extension, option, output);
}

bool WebPageHbbtv::supportsExtension(Extension extension) const
{
    return extension == ErrorPageExtension || QWebApplication::supportsExtension(extension);
}

void WebPageHbbtv::openUrlInDefaultBrowser(const QUrl& url)
{
    openInDefaultBrowser(sender(), url);
}
