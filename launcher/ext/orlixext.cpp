/*
 * Carries out calls on the window, frame and media players that host the extension. Window and
 * page calls fetch the host view or frame each time and do nothing when there is none. whisper()
 * and launchApp() only emit signals, leaving the action to whoever is connected. Between calls the
 * object keeps the application name, which getCredential() needs, and the attributes that
 * setAttrInMap() collects for setAttrOnElement().
 */
#include "ext/orlixext.h"

#include "ext/applicationcredential.h"
#include "toolkit/qmultimediahandler.h"
#include "tracesink.h"
#include "uiresolution.h"

#include <QUrl>
#include <QWebFrame>
#include <QWebSettings>
#include <QWidget>
#include <QtDebug>

orlixExt::orlixExt(QObject* parent, QWebPage* page)
    : OrlixExtBase(parent, page)
{
}

void orlixExt::setAppName(const QString& appName)
{
    m_appName = appName;
}

void orlixExt::print(QString message)
{
    // The message is an argument and not the format, so a percent sign in it is printed as it is.
    // Characters outside Latin-1 are lost in the conversion.
    qDebug("\033[1;31m Debug %s %s\033[0m", "print", message.toLatin1().constData());
}

void orlixExt::whisper(QString message)
{
    emit whispering(message);
}

void orlixExt::show()
{
    setHostWindowVisible(true);
}

void orlixExt::hide()
{
    setHostWindowVisible(false);
}

void orlixExt::setHostWindowVisible(bool visible)
{
    QWidget* view = hostView();
    if (!view)
        return;
    // window() is the top-level widget around the view, so the whole window is shown or hidden,
    // not the web view alone.
    view->window()->setVisible(visible);
    if (visible)
        view->window()->activateWindow(); // shown to the viewer, so it takes the keys
}

bool orlixExt::isShown()
{
    QWidget* view = hostView();
    // A widget counts as visible only if its ancestors are too, so this turns false after hide()
    // although the view itself was not hidden.
    return view && view->isVisible();
}

void orlixExt::loadPage(QString url)
{
    if (QWebFrame* frame = hostFrame())
        frame->load(QUrl(url));
}

void orlixExt::unloadPage()
{
    if (QWebFrame* frame = hostFrame())
        frame->load(QUrl(QStringLiteral("about:blank")));
}

void orlixExt::setAttrInMap(QWebElement element)
{
    // Cleared first, so that the map describes this element alone and holds nothing from an
    // earlier one.
    m_attrMap.clear();
    for (const QString& name : element.attributeNames())
        m_attrMap.insert(name, element.attribute(name));
}

void orlixExt::setAttrOnElement(QWebElement element)
{
    // Attributes of the same name are overwritten and the others stay: an id on the target
    // survives when the source had none. The map is kept, so one source can serve several targets.
    for (auto it = m_attrMap.constBegin(); it != m_attrMap.constEnd(); ++it)
        element.setAttribute(it.key(), it.value());
}

void orlixExt::setGeometry(int x, int y, int width, int height)
{
    QWidget* view = hostView();
    if (!view)
        return;
    // A window larger than the UI costs its whole backing store in memory and shows nothing more.
    const QRect rectangle = UiResolution::clamp(x, y, width, height, UiResolution::size(view));
    if (rectangle.isNull()) {
        qWarning("orlixExt.setGeometry(%d, %d, %d, %d) refused: the window would be empty", x, y, width, height);
        return;
    }
    view->setGeometry(rectangle);
    view->window()->setGeometry(rectangle);
}

void orlixExt::forceGC()
{
    // Qt runs the JavaScript garbage collector in this call and also empties the page, object and
    // font caches. It is a static function and affects every page of the process.
    QWebSettings::clearMemoryCaches();
}

QString orlixExt::getCredential()
{
    // Never traced: the answer is a secret.
    if (m_appName.isEmpty())
        return QString();
    // Made anew for each call, so the frame's URL is checked as it is now and not as it was when
    // the name was set.
    return ApplicationCredential(m_appName).readFor(hostFrame());
}

QString orlixExt::whoami()
{
    return QStringLiteral("yvk");
}

void orlixExt::forceStopAllMediaPlayers()
{
    fprintf_ptr(stderr, "### >orlixExt::%s[%4d]\n", __FUNCTION__, __LINE__);
    // The trace above comes first, so the log shows the request even if stopping the players
    // hangs.
    multimediaHandler()->forceStopAllMediaPlayers();
}

void orlixExt::launchApp(QString name, QString url)
{
    fprintf_ptr(stderr, "### >orlixExt::%s[%4d], name=%s, url=%s\n", __FUNCTION__, __LINE__,
                name.toLocal8Bit().constData(), url.toLocal8Bit().constData());
    // Nothing is started or checked here; name and url go to the receivers just as they came.
    emit launchAppFromExt(name, url);
}
