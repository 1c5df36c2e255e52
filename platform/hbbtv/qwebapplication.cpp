/*
 * Gives each new main-frame document its HbbTV objects and makes HbbTV document types renderable.
 * When the frame clears its script window, installHbbtvObjects() exposes the bridge, runs the
 * objects' script with it and a JSON description of the set, and deletes the bridge's window
 * property. A script's wish to end the application comes back as the bridge's signal and leaves as
 * this page's own. Apart from that, adaptReply() decides for one reply at a time whether to wrap
 * it.
 */
#include "hbbtv/qwebapplication.h"

#include "hbbtv/hbbtvapplicationbridge.h"
#include "hbbtv/hbbtvcontenttypereply.h"
#include "toolkit/tvkeycodes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWebFrame>

namespace {

// The window property the objects' script takes the bridge from; removed before the page runs.
const char kBridgeName[] = "__hbbtvApplicationBridge";

QString objectsScript()
{
    // Read once per process. If the resource cannot be opened the empty text is kept as well, and
    // documents then get no HbbTV objects.
    static const QString script = [] {
        QFile file(QStringLiteral(":/hbbtv/oipfobjects.js"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return script;
}

QString environmentText(const char* name, const char* fallback)
{
    const QByteArray value = qgetenv(name);
    // The fallback serves for a variable that is set but empty as well as for an unset one.
    return QString::fromLocal8Bit(value.isEmpty() ? QByteArray(fallback) : value);
}

// What the objects report of the set: its key codes and the viewer's configuration, as the
// application manager's environment gives them ("lang", "country").
QJsonObject setDescription()
{
    QJsonArray keys;
    int count = 0;
    const TvKeyCodes::NamedKeyCode* named = TvKeyCodes::namedKeyCodes(&count);
    for (int i = 0; i < count; ++i)
        keys.append(QJsonObject{{"name", named[i].name}, {"code", named[i].code}, {"group", int(named[i].group)}});
    const QString language = environmentText("lang", "eng");
    return QJsonObject{
        {"keys", keys},
        {"audioLanguage", language},
        {"subtitleLanguage", language},
        {"uiLanguage", language},
        {"countryId", environmentText("country", "")},
        {"vendorName", environmentText("Vendor_Name", "")},
        {"modelName", environmentText("Full_ModelName", "")},
        {"softwareVersion", environmentText("SW_Version", "")},
    };
}

bool asksForDocument(const QNetworkRequest& request)
{
    // The engine accepts markup only for frames' documents; images, scripts and styles ask for
    // their own types.
    return request.rawHeader("Accept").contains("xhtml");
}

} // namespace

QWebApplication::QWebApplication(QObject* parent)
    : QWebPage(parent)
    , m_bridge(new HbbtvApplicationBridge(this))
{
    connect(m_bridge, &HbbtvApplicationBridge::destroyRequested, this, &QWebApplication::applicationDestroyRequested);
    connect(mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, this, &QWebApplication::installHbbtvObjects);
}

void QWebApplication::installHbbtvObjects()
{
    const QString script = objectsScript();
    if (script.isEmpty())
        return;
    QWebFrame* frame = mainFrame();
    frame->addToJavaScriptWindowObject(QLatin1String(kBridgeName), m_bridge);
    // JSON is put into the script as a literal; its escaping keeps a quote in a model name from
    // ending the string early.
    const QString description = QString::fromUtf8(QJsonDocument(setDescription()).toJson(QJsonDocument::Compact));
    // The script file must hold one function expression: it is wrapped in parentheses and called
    // with the bridge and the description. All texts go in with one arg() call, so a "%1" inside
    // the script stays as it is.
    frame->evaluateJavaScript(QStringLiteral("(%1)(window.%2, %3); delete window.%2;")
                                  .arg(script, QLatin1String(kBridgeName), description));
}

QNetworkReply* QWebApplication::adaptReply(const QNetworkRequest& request, QNetworkReply* reply)
{
    auto* frame = qobject_cast<QWebFrame*>(request.originatingObject());
    // A request that no frame of such a page made fails one of the casts, and its reply goes back
    // as it came, as does a null one.
    if (!reply || !frame || !qobject_cast<QWebApplication*>(frame->page()) || !asksForDocument(request))
        return reply;
    // From here the wrapper disposes of the source, so the caller must go on with the returned
    // reply alone.
    return new HbbtvContentTypeReply(reply);
}
