/*
 * Holds the behaviour and settings that both page kinds share, working on the engine page through
 * a plain pointer. initialisePage() gives the page its network manager, proxy and signal
 * connections; after that the engine's hooks call in for events, navigation, plugins, log messages
 * and credentials. Several of these methods return whether they dealt with the matter, and the
 * caller goes on to the engine's own handling only when they did not. The setters store values
 * that the later calls read.
 */
#include "page/webpageextsettings.h"

#include "browserservice/networkaccessmanagerfactory.h"

#include "page/orlixgrahicswidget.h"
#include "page/orlixwidget.h"
#include "toolkit/livewebpages.h"

#include <QAction>
#include <QApplication>
#include <QAuthenticator>
#include <QDebug>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QProgressBar>
#include <QWebFrame>
#include <QWebPage>

namespace {
// Used when http_proxy names a host but no port.
const quint16 kDefaultProxyPort = 8080;
} // namespace

WebPageExtSettings::WebPageExtSettings(QWebPage* page, bool hbbtvPage)
    : page(page)
    , interruptingJavaScriptEnabled(false)
    , hbbtvPage(hbbtvPage)
    , m_focusOutBypassed(false)
    , m_suppressWebCoreWarningMessages(false)
{
}

WebPageExtSettings::~WebPageExtSettings() = default;

void WebPageExtSettings::setUserAgent(const QString& ua)
{
    m_userAgent = ua;
}

void WebPageExtSettings::setFocusOutBypassed(bool bypassed)
{
    m_focusOutBypassed = bypassed;
}

bool WebPageExtSettings::focusOutBypassed() const
{
    return m_focusOutBypassed;
}

void WebPageExtSettings::setSuppressWebCoreWarningMessages(bool suppress)
{
    m_suppressWebCoreWarningMessages = suppress;
}

void WebPageExtSettings::initialisePage()
{
    // The process's kind of manager from the start: the engine's default one would be built
    // only to be replaced by the window's.
    page->setNetworkAccessManager(createNetworkAccessManager(page));
    applyProxy();
    connectNetworkAccessManager(page->networkAccessManager());
    page->mainFrame()->setScrollBarPolicy(Qt::Horizontal, Qt::ScrollBarAlwaysOff);
    page->mainFrame()->setScrollBarPolicy(Qt::Vertical, Qt::ScrollBarAlwaysOff);
}

// The default proxy comes from the environment; the application's own setting overrides it later.
void WebPageExtSettings::applyProxy()
{
    const QUrl proxyUrl(QString::fromLocal8Bit(qgetenv("http_proxy")));
    if (!proxyUrl.isValid() || proxyUrl.host().isEmpty())
        return;
    const quint16 port = proxyUrl.port() > 0 ? quint16(proxyUrl.port()) : kDefaultProxyPort;
    // Only host and port are taken over; user name and password are passed empty.
    page->networkAccessManager()->setProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, proxyUrl.host(), port, QString(), QString()));
}

bool WebPageExtSettings::swallowsFocusOut(const QEvent* event) const
{
    // With true the caller drops the event, so the engine page never learns that it lost the
    // focus.
    if (event->type() != QEvent::FocusOut || !m_focusOutBypassed)
        return false;
    qDebug("[INFO] %s bypass FocusOut Event..\n", hbbtvPage ? "WebPageHbbtv" : "WebPage");
    return true;
}

bool WebPageExtSettings::divertModifiedNavigation(const QNetworkRequest& request,
                                                  const std::function<QWebPage*()>& createBrowserWindow) const
{
    // The view records the modifiers of the last mouse press on the page's owner.
    const QObject* owner = page->parent();
    // Without an owner or a recorded value, the navigation proceeds as usual in this page.
    const QVariant recorded = owner ? owner->property("keyboardModifiers") : QVariant();
    if (!recorded.isValid())
        return false;
    const Qt::KeyboardModifiers modifiers(recorded.toInt());
    // Shift is tested before Alt, so with both held only a new window is asked for.
    if (modifiers & Qt::ShiftModifier) {
        // Even when no window could be made, true is returned and this page does not navigate. The
        // new page loads the request as a GET without a body.
        if (QWebPage* newPage = createBrowserWindow())
            newPage->mainFrame()->load(request, QNetworkAccessManager::GetOperation, QByteArray());
        return true;
    }
    if (modifiers & Qt::AltModifier) {
        // With no sender, the request's URL is what gets opened.
        openInDefaultBrowser(nullptr, request.url());
        return true;
    }
    return false;
}

QObject* WebPageExtSettings::createPluginObject(const QString& classId) const
{
    if (classId == QLatin1String("alien_QLabel")) {
        auto* label = new QLabel;
        // Asking for the window id forces a native window to be created for the label.
        label->winId();
        return label;
    }
    if (classId == QLatin1String("Transparent"))
        return createTransparentOverlay();
    if (classId == QLatin1String("QProgressBar"))
        return new QProgressBar(LiveWebPages::viewOf(page));
    if (classId == QLatin1String("QLabel"))
        return new QLabel(LiveWebPages::viewOf(page));
    // An unknown class id creates no object.
    return nullptr;
}

// The hole belongs to the view of the window that shows the page: an item of its scene when that
// view is a graphics view, else a child widget of the page's view.
QObject* WebPageExtSettings::createTransparentOverlay() const
{
    QWidget* pageView = LiveWebPages::viewOf(page);
    if (!pageView)
        return nullptr;
    // The host view decides the kind of overlay. Without one, the page's own view is used.
    QWidget* windowView = m_hostView ? m_hostView.data() : pageView;
    if (auto* graphicsView = qobject_cast<QGraphicsView*>(windowView)) {
        // Checked before the overlay is created, so that no item is left without an owner.
        if (!graphicsView->scene())
            return nullptr;
        auto* overlay = new orlixGrahicsWidget(nullptr, Qt::WindowFlags());
        // The scene takes ownership of the item, which has no parent of its own.
        graphicsView->scene()->addItem(overlay);
        // The page's view gets to see the overlay's events before the overlay does.
        overlay->installEventFilter(pageView);
        return overlay;
    }
    // Here the page's view is the parent, and so owns and deletes the overlay.
    auto* overlay = new orlixWidget(pageView, Qt::WindowFlags());
    overlay->installEventFilter(pageView);
    return overlay;
}

void WebPageExtSettings::setHostView(QWidget* view)
{
    m_hostView = view;
}

void WebPageExtSettings::logConsoleMessage(const QString& message, int lineNumber, const QString& sourceID) const
{
    if (m_suppressWebCoreWarningMessages && lineNumber == 0)
        return;
    qDebug("%s [%d] %s", sourceID.toUtf8().constData(), lineNumber, message.toUtf8().constData());
}

void WebPageExtSettings::noteLoadFailure(const QWebPage::ErrorPageExtensionOption* failure) const
{
    // Failures in sub-frames are not logged, as the page itself may still have loaded.
    if (!failure || failure->frame != page->mainFrame())
        return;
    static const char* const kDomains[] = {"network", "HTTP", "WebKit"};
    const int domain = int(failure->domain);
    qWarning("Load failed: %s (%s error %d: %s)", failure->url.toString().toUtf8().constData(),
             domain >= 0 && domain < 3 ? kDomains[domain] : "engine", failure->error,
             failure->errorString.toUtf8().constData());
}

void WebPageExtSettings::logAlert(const QWebFrame* frame, const QString& message)
{
    qDebug() << frame << message;
}

void WebPageExtSettings::openInDefaultBrowser(const QObject* sender, const QUrl& url)
{
    const auto* action = qobject_cast<const QAction*>(sender);
    // An action's data takes precedence over the url argument.
    QDesktopServices::openUrl(action ? action->data().toUrl() : url);
}

void WebPageExtSettings::askForCredentials(const QNetworkReply* reply, QAuthenticator* authenticator)
{
    // The dialog runs its own event loop: its parent window or the reply may go away meanwhile.
    QPointer<const QNetworkReply> request(reply);
    // The tracked pointer turns null if the active window is destroyed and takes the dialog, its
    // child, with it.
    QPointer<QDialog> dialog = new QDialog(QApplication::activeWindow());
    dialog->setWindowTitle(QStringLiteral("HTTP Authentication"));

    auto* layout = new QGridLayout(dialog);
    // The URL is read before exec(), while the reply is still sure to exist.
    auto* message = new QLabel(QStringLiteral("Enter with username and password for: %1").arg(reply->url().toString()));
    message->setWordWrap(true);
    layout->addWidget(message, 0, 1);

    auto* userEdit = new QLineEdit;
    // Labels and fields are created without a parent; adding them to the layout makes them
    // children of the dialog, which deletes them.
    layout->addWidget(new QLabel(QStringLiteral("Username:")), 1, 0);
    layout->addWidget(userEdit, 1, 1);

    auto* passwordEdit = new QLineEdit;
    passwordEdit->setEchoMode(QLineEdit::Password);
    layout->addWidget(new QLabel(QStringLiteral("Password:")), 2, 0);
    layout->addWidget(passwordEdit, 2, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.data(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.data(), &QDialog::reject);
    layout->addWidget(buttons, 3, 1);

    const bool accepted = dialog->exec() == QDialog::Accepted;
    // The edit fields went with the dialog, so nothing below may touch them.
    if (!dialog)
        return;
    // The authenticator is used only while its reply lives. After Cancel it stays unfilled, and
    // the request goes on without credentials.
    if (accepted && request) {
        authenticator->setUser(userEdit->text());
        authenticator->setPassword(passwordEdit->text());
    }
    // Must come after the fields have been read, as it deletes them too.
    delete dialog;
}

WebPageExtSettings* pageExtSettingsOf(QWebPage* page)
{
    // QWebPage and WebPageExtSettings are unrelated bases of the same object, so a static cast
    // would not compile. The result is null for a null page or one of another kind.
    return dynamic_cast<WebPageExtSettings*>(page);
}
