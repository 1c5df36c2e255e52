#include "osk/orlixsoftwarekeyboard.h"

#include "apm/apm.h"
#include "apmfocus.h"
#include "applicationcachequota.h"
#include "browserservice/orlixextfactory.h"
#include "devicepaths/devicepaths.h"
#include "ext/orlixext.h"
#include "orlixsettings.h"
#include "osk/keyboardresolutionpolicy.h"
#include "osk/simplewebpage.h"
#include "toolkit/remotekeys.h"
#include "toolkit/widgetextensions.h"
#include "tracesink.h"
#include "utilities.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextEdit>
#include <QWebFrame>
#include <QWebSettings>
#include <QtDebug>

namespace {

const char kDefaultKeyboardPage[] = "/applications/YVK/vka.html";

QByteArray tagOf(const QWebElement& element)
{
    return element.tagName().toLocal8Bit();
}

QByteArray nameOf(const QObject* object)
{
    return object ? object->objectName().toLocal8Bit() : QByteArray();
}

const char* classOf(const QObject* object)
{
    return object ? object->metaObject()->className() : "";
}

// An environment size of the keyboard: 0 when either value is unset or not a number.
QSize environmentResolution()
{
    const int width = readDecimalEnv("WEB_RESOLUTION_WIDTH");
    const int height = readDecimalEnv("WEB_RESOLUTION_HEIGHT");
    return (width == 0 || height == 0) ? QSize() : QSize(width, height);
}

// The UI resolution a keyboard without resolution changes is sized for.
QSize unscaledResolution()
{
    const QSize environment = environmentResolution();
    return environment.isEmpty() ? QSize(1360, 768) : environment;
}

// The usual place of the keyboard, moved up and left only as far as needed to keep it on a screen
// of the given resolution: at 1360x768 or 1280x720 the usual place would cut off its lower rows.
QRect keptOnScreen(QRect keyboard, QSize resolution)
{
    keyboard.moveLeft(qMax(0, qMin(keyboard.left(), resolution.width() - keyboard.width())));
    keyboard.moveTop(qMax(0, qMin(keyboard.top(), resolution.height() - keyboard.height())));
    return keyboard;
}

} // namespace

orlixSoftwareKeyboard* orlixSoftwareKeyboard::getInstance(QObject* owner)
{
    static orlixSoftwareKeyboard* keyboard = new orlixSoftwareKeyboard(owner); // lives until the process ends
    return keyboard;
}

orlixSoftwareKeyboard::orlixSoftwareKeyboard(QObject* ownerObject)
    : QWebView(nullptr)
    , skExt(nullptr)
    , m_orlixSKJS(nullptr)
    , owner(ownerObject)
    , m_resolution(dynamic_cast<KeyboardResolutionPolicy*>(ownerObject))
    , m_iCallerSet(CAL_NOT_SET)
    , tabletConnected(false)
    , savedCursorVisible(false)
    , m_iFocusState(-1)
    , scaledWidth(0)
    , scaledHeight(0)
    , m_pageRequested(false)
    , m_pageStarted(false)
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboard::%s[%4d], parent=%p\n", __FUNCTION__, __LINE__,
                static_cast<void*>(ownerObject));
    qRegisterMetaType<QWebElement>("QWebElement");
    applyInitialGeometry();
    applyTransparentAppearance();
    setPage(new SimpleWebPage(this));
    markIgnorePatch(this);
    settings()->setAttribute(QWebSettings::OfflineWebApplicationCacheEnabled, true);
    setWindowFlags(Qt::FramelessWindowHint);
    connect(this, &QWebView::loadStarted, this, &orlixSoftwareKeyboard::onLoadStarted);
    connect(this, &QWebView::urlChanged, this, &orlixSoftwareKeyboard::onUrlChanged);
    connect(page()->mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, this,
            &orlixSoftwareKeyboard::attachObject);
    createScriptObjects();
    installEventFilter(this);
}

orlixSoftwareKeyboard::~orlixSoftwareKeyboard()
{
    delete m_orlixSKJS;
    if (skExt && !skExt->parent())
        delete skExt.data(); // made for a keyboard without owner: nobody else holds it
}

bool orlixSoftwareKeyboard::appliesResolutionChange() const
{
    return m_resolution && m_resolution->applyChangeResolution();
}

void orlixSoftwareKeyboard::applyInitialGeometry()
{
    if (appliesResolutionChange()) {
        const QSize environment = environmentResolution();
        const QSize size = environment.isEmpty() ? QSize(1280, 720) : environment.expandedTo(QSize(1280, 720));
        scaledWidth = size.width();
        scaledHeight = size.height();
        setProperty("_q_DirectFBWindowSCALE", 1);
        setGeometry(0, 0, scaledWidth, scaledHeight);
        return;
    }
    const QSize screen = unscaledResolution();
    const int width = screen.width() < 1360 ? 680 : screen.width() / 2;
    const int height = screen.height() < 512 ? 256 : screen.height() / 2;
    setGeometry(0, 0, width, height);
}

void orlixSoftwareKeyboard::applyTransparentAppearance()
{
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette transparent = palette();
    transparent.setBrush(QPalette::Base, QBrush(Qt::transparent));
    setPalette(transparent);
    setStyleSheet("QWebView {background-image: url(:/transparent.png)} ");
}

// skExt, when an extension factory is registered, with the bridge "keyboard" as its child.
void orlixSoftwareKeyboard::createScriptObjects()
{
    if (OrlixExtFactory* factory = getOrlixExtFactory()) {
        QObject* created = factory->createExtObj(owner, page());
        skExt = qobject_cast<orlixExt*>(created);
        if (skExt)
            skExt->setObjectName("skExt");
        else
            delete created;
    }
    m_orlixSKJS = new orlixSoftwareKeyboardJS(skExt);
    m_orlixSKJS->publishConstants();
    m_orlixSKJS->setHandler(this);
}

void orlixSoftwareKeyboard::addApplicationBridge(orlixSoftwareKeyboardJS* applicationBridge)
{
    m_applicationBridges.removeAll(nullptr);
    m_applicationBridges << applicationBridge;
}

bool orlixSoftwareKeyboard::admits(const QWidget* window) const
{
    return !isVisible() || (m_sessionWindow && m_sessionWindow == window);
}

void orlixSoftwareKeyboard::claimConversation(QWidget* window)
{
    if (!isVisible())
        m_sessionWindow = window;
}

orlixSoftwareKeyboardJS* orlixSoftwareKeyboard::applicationBridgeOf(const QWidget* window) const
{
    if (!window)
        return nullptr;
    for (orlixSoftwareKeyboardJS* bridge : m_applicationBridges) {
        if (bridge && bridge->applicationWindow() == window)
            return bridge;
    }
    return nullptr;
}

void orlixSoftwareKeyboard::deliver(orlixSoftwareKeyboardJS::EN_ENTRY_SOURCE source, const QString& action,
                                    const QVariant& value)
{
    // Chosen first: the keyboard page's handler may end this session and start another.
    QPointer<orlixSoftwareKeyboardJS> application = applicationBridgeOf(m_sessionWindow);
    if (m_orlixSKJS)
        m_orlixSKJS->deliver(source, action, value);
    if (application)
        application->deliver(source, action, value);
}

orlixExt* orlixSoftwareKeyboard::getJSHandler() const
{
    return skExt;
}

orlixSoftwareKeyboardJS* orlixSoftwareKeyboard::bridge() const
{
    return m_orlixSKJS;
}

void orlixSoftwareKeyboard::resetCallerType()
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboard::%s[%4d], m_iCallerSet:=%d(CAL_NOT_SET)\n", __FUNCTION__, __LINE__,
                CAL_NOT_SET);
    m_iCallerSet = CAL_NOT_SET;
}

QRect orlixSoftwareKeyboard::placeholderGeometry() const
{
    return QRect(QPoint(-1, -1), QPoint(-1, -1));
}

void orlixSoftwareKeyboard::loadSoftwareKeyboard()
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboard::%s[%4d]\n", __FUNCTION__, __LINE__);
    m_pageRequested = true;
    const QString configured = orlixSettings::getInstance()->getSettings().toHash().value("OSK_URL").toString();
    const QUrl url = configured.isEmpty() ? QUrl::fromLocalFile(QString::fromStdString(yvk::devicePath(kDefaultKeyboardPage)))
                                          : QUrl(configured);
    if (auto* keyboardPage = qobject_cast<SimpleWebPage*>(page()))
        keyboardPage->setHomeUrl(url);
    load(url);
}

void orlixSoftwareKeyboard::preloadSoftwareKeyboard()
{
    if (!m_pageRequested)
        loadSoftwareKeyboard();
}

void orlixSoftwareKeyboard::showSoftwareKeyboard(QWidget* widget)
{
    showSoftwareKeyboard(widget, QWebElement());
}

void orlixSoftwareKeyboard::showSoftwareKeyboard(QWidget* widget, QWebElement element)
{
    open(widget, element, widget ? widget->window() : nullptr);
}

void orlixSoftwareKeyboard::openForScript(QWidget* window)
{
    open(nullptr, QWebElement(), window);
}

void orlixSoftwareKeyboard::open(QWidget* widget, const QWebElement& element, QWidget* sessionWindow)
{
    char focusedApp[64] = "";
    APM_GetFocusApp(focusedApp, sizeof focusedApp);
    QWidget* focus = QApplication::focusWidget();
    fprintf_ptr(stderr, "orlixSoftwareKeyboard::%s[%4d] \n", "showSoftwareKeyboard", __LINE__);
    fprintf_ptr(stderr,
                ">orlixSoftwareKeyboard::%s[%4d], widget=%p(%s/%s), ele=%s; APM_focused=%s, focusWidget=%p(%s/%s)\n",
                "showSoftwareKeyboard", __LINE__, static_cast<void*>(widget), nameOf(widget).constData(), classOf(widget),
                tagOf(element).constData(), focusedApp, static_cast<void*>(focus), nameOf(focus).constData(),
                classOf(focus));
    if (isVisible() || tabletConnected)
        return;
    m_sessionWindow = sessionWindow;
    preloadSoftwareKeyboard(); // a request before the deferred load brings the page in now
    if (!appliesResolutionChange()) {
        if (geometry() != placeholderGeometry())
            keyboardGeometry = keptOnScreen(QRect(QPoint(320, 464), size()), unscaledResolution());
        parkOnPlaceholder();
    }
    setCallerType(widget, element);
    m_targetWidget = widget;
    if (widget) {
        connect(widget, &QObject::destroyed, this, &orlixSoftwareKeyboard::hideSoftwareKeyboard, Qt::UniqueConnection);
        if (widget->window() && widget->window()->isModal())
            widget->window()->setWindowModality(Qt::NonModal);
    }
    connect(m_orlixSKJS.data(), &orlixSoftwareKeyboardJS::sendKey, this, &orlixSoftwareKeyboard::handleKey,
            Qt::UniqueConnection);
    applyStacking(widget);
    setVisible(true);
    placeAbove(widget);
    setCallerWidget();
    page()->mainFrame()->evaluateJavaScript("onShowSoftwareKeyboard();");
    takeFocusAndMoveCursor();
    applyShownGeometry();
}

void orlixSoftwareKeyboard::parkOnPlaceholder()
{
    setGeometry(placeholderGeometry());
}

void orlixSoftwareKeyboard::applyStacking(QWidget* widget)
{
    if (!widget || !widget->window() || isUpperStack(widget->window()))
        setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
}

void orlixSoftwareKeyboard::placeAbove(QWidget* widget)
{
    QGraphicsView* graphicsView = qobject_cast<QGraphicsView*>(widget);
    if (graphicsView && graphicsView->viewport())
        windowPutAtop(this, graphicsView->viewport());
    else if (!widget)
        windowRaiseToTop(this);
    else
        windowPutAtop(this, widget);
}

void orlixSoftwareKeyboard::takeFocusAndMoveCursor()
{
    activateWindow();
    m_iFocusState = ApmFocus::requestForKeyboard();
    setFocus(Qt::OtherFocusReason);
    savedCursorVisible = getCursorVisible();
    QCursor::setPos(1280, 720);
}

void orlixSoftwareKeyboard::applyShownGeometry()
{
    if (appliesResolutionChange()) {
        const int width = m_resolution->getResolutionWidth();
        const int height = m_resolution->getResolutionHeight();
        fprintf_ptr(stderr, ">orlixSoftwareKeyboard::%s[%4d], change resolution to width = %d, height = %d \n",
                    __FUNCTION__, __LINE__, width, height);
        changeResolution(this, width, height);
    } else {
        setGeometry(keyboardGeometry);
    }
}

void orlixSoftwareKeyboard::setCallerType(QWidget* widget, QWebElement element)
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboard::%s[%4d], widget=%p(%s/%s), ele=%s\n", __FUNCTION__, __LINE__,
                static_cast<void*>(widget), nameOf(widget).constData(), classOf(widget), tagOf(element).constData());
    handleElement(element);
    if (!element.isNull()) {
        const QString tag = element.tagName();
        if (tag.compare("input", Qt::CaseInsensitive) == 0)
            m_iCallerSet = CAL_ELEM_INPUT;
        else if (tag.compare("textarea", Qt::CaseInsensitive) == 0)
            m_iCallerSet = CAL_ELEM_TEXTAREA;
    } else if (qobject_cast<QLineEdit*>(widget)) {
        m_iCallerSet = CAL_BROWSER_LINE;
    } else if (qobject_cast<QTextEdit*>(widget)) {
        m_iCallerSet = CAL_BROWSER_MULTI;
    } else {
        m_iCallerSet = CAL_JAVASCRIPT;
    }
}

void orlixSoftwareKeyboard::handleElement(QWebElement element)
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboard::%s[%4d], m_focusedElement:=%s\n", __FUNCTION__, __LINE__,
                tagOf(element).constData());
    m_focusedElement = element;
    if (skExt)
        skExt->setAttrInMap(element);
}

void orlixSoftwareKeyboard::setCallerWidget()
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboard::%s[%4d], m_iCallerSet=%d\n", __FUNCTION__, __LINE__, m_iCallerSet);
    switch (m_iCallerSet) {
    case CAL_JAVASCRIPT:
        qDebug(" orlixSoftwareKeyboard::%s[%4d], ATTENTION: abnormal caller - CAL_JAVASCRIPT", __FUNCTION__, __LINE__);
        break;
    case CAL_BROWSER_LINE:
    case CAL_BROWSER_MULTI:
        m_callerWidget = m_targetWidget;
        break;
    case CAL_ELEM_INPUT:
    case CAL_ELEM_TEXTAREA:
        m_callerWidget = QApplication::focusWidget();
        break;
    default:
        break;
    }
    if (m_callerWidget)
        connect(m_callerWidget, &QObject::destroyed, this, &orlixSoftwareKeyboard::onCallerWidgetDestroyed,
                Qt::UniqueConnection);
}

void orlixSoftwareKeyboard::showEvent(QShowEvent* event)
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboard::%s[%4d]\n", __FUNCTION__, __LINE__);
    emit visibleChanged(true);
    QWebView::showEvent(event);
    if (m_iCallerSet == CAL_JAVASCRIPT || m_iCallerSet == CAL_NOT_SET)
        return;
    if (m_orlixSKJS)
        m_orlixSKJS->innercallEntry(orlixSoftwareKeyboardJS::E_ENTRY_INNER_OSK, "show", describeNativeCaller());
}

// What the keyboard page is told about a native field; element callers are read by the page.
QVariant orlixSoftwareKeyboard::describeNativeCaller() const
{
    QVariantMap caller{{"title", QString()}, {"type", QString("text")}};
    if (QLineEdit* line = qobject_cast<QLineEdit*>(m_targetWidget); line && m_iCallerSet == CAL_BROWSER_LINE) {
        caller.insert("value", line->text());
        caller.insert("maxlength", line->maxLength());
        caller.insert("multi", false);
        return caller;
    }
    if (QTextEdit* text = qobject_cast<QTextEdit*>(m_targetWidget); text && m_iCallerSet == CAL_BROWSER_MULTI) {
        caller.insert("value", text->document()->toPlainText());
        caller.insert("maxlength", 1024);
        caller.insert("multi", true);
        return caller;
    }
    return QVariant();
}

void orlixSoftwareKeyboard::hideSoftwareKeyboard()
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboard::%s[%4d], isVisible()=%d, m_iFocusState=%d\n", __FUNCTION__, __LINE__,
                isVisible(), m_iFocusState);
    if (!isVisible())
        return;
    if (!appliesResolutionChange())
        parkOnPlaceholder();
    setCursorVisible(savedCursorVisible);
    QCursor::setPos(640, 360);
    if (m_iFocusState == 0) {
        ApmFocus::releaseFromKeyboard();
        m_iFocusState = -1;
    }
    const bool onTop = windowFlags() & Qt::WindowStaysOnTopHint;
    if (onTop)
        windowLowerToBottom(this);
    setVisible(false);
    if (onTop)
        setWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint); // after hiding: no second hide event
    resetCallerType();
    handleElement(QWebElement());
    disconnect(m_orlixSKJS.data(), &orlixSoftwareKeyboardJS::sendKey, this, &orlixSoftwareKeyboard::handleKey);
    if (m_callerWidget)
        disconnect(m_callerWidget, SIGNAL(destroyed(QObject*)), this, nullptr);
    m_callerWidget = nullptr;
    if (m_targetWidget)
        disconnect(m_targetWidget, SIGNAL(destroyed(QObject*)), this, nullptr);
    m_targetWidget = nullptr;
    if (parentWidget())
        setParent(nullptr);
}

void orlixSoftwareKeyboard::hideEvent(QHideEvent* event)
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboard::%s[%4d]\n", __FUNCTION__, __LINE__);
    emit visibleChanged(false);
    QWebView::hideEvent(event);
}

void orlixSoftwareKeyboard::OnReqClose()
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboard::%s[%4d], isVisible=%d, m_orlixSKJS=%p\n", __FUNCTION__, __LINE__,
                isVisible(), static_cast<void*>(m_orlixSKJS));
    if (isVisible() && m_orlixSKJS)
        m_orlixSKJS->innercallEntry(orlixSoftwareKeyboardJS::E_ENTRY_INNER_OSK, "reqClose", QVariant());
}

void orlixSoftwareKeyboard::onTabletNotify(bool isConnected)
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboard::%s[%4d], isConnected=%d\n", __FUNCTION__, __LINE__, isConnected);
    tabletConnected = isConnected;
    if (isVisible() && isConnected)
        hideSoftwareKeyboard();
}

void orlixSoftwareKeyboard::onCallerWidgetDestroyed()
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboard::%s[%4d]\n", __FUNCTION__, __LINE__);
    m_callerWidget = nullptr;
}

void orlixSoftwareKeyboard::onLoadStarted()
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboard::%s[%4d]\n", __FUNCTION__, __LINE__);
    if (!m_orlixSKJS)
        return;
    // A new keyboard page connects again; the key link comes back with the next opening. Only
    // the first page, brought in by an opening that came before it, keeps that opening's link.
    const bool firstPage = !m_pageStarted;
    const bool keepKeyLink = firstPage && isVisible();
    m_pageStarted = true;
    m_orlixSKJS->disconnect();
    // What applications asked an old page cannot be answered; before the first page there was none.
    for (orlixSoftwareKeyboardJS* bridge : m_applicationBridges) {
        if (bridge && !firstPage)
            bridge->dropScriptConnections();
    }
    if (keepKeyLink)
        connect(m_orlixSKJS.data(), &orlixSoftwareKeyboardJS::sendKey, this, &orlixSoftwareKeyboard::handleKey);
}

void orlixSoftwareKeyboard::attachObject()
{
    // skExt adds itself to each new document of the keyboard page.
    fprintf_ptr(stderr, ">orlixSoftwareKeyboard::%s[%4d]\n", __FUNCTION__, __LINE__);
}

void orlixSoftwareKeyboard::onUrlChanged()
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboard::%s[%4d], url=%s\n", __FUNCTION__, __LINE__,
                url().toString().toLocal8Bit().constData());
    applyApplicationCacheQuotaTo(page()->mainFrame());
}

bool orlixSoftwareKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease)
        return handleExitKey(static_cast<QKeyEvent*>(event)) || QWebView::eventFilter(watched, event);
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return QWebView::eventFilter(watched, event);
    // A pointer over the open keyboard brings the hidden cursor back; while hidden it acts on nothing.
    if (!getCursorVisible() && isVisible())
        setCursorVisible(true);
    return !getCursorVisible();
}

// Taken on the release, as windows take Exit: a press that closed the keyboard would leave its
// release to the application below, which would close on it.
bool orlixSoftwareKeyboard::handleExitKey(const QKeyEvent* key)
{
    if (key->key() != RemoteKeys::Exit || !isVisible())
        return false;
    if (key->type() == QEvent::KeyRelease && !key->isAutoRepeat())
        OnReqClose();
    return true;
}

void orlixSoftwareKeyboard::contextMenuEvent(QContextMenuEvent* event)
{
    Q_UNUSED(event)
    fprintf_ptr(stderr, ">orlixSoftwareKeyboard::%s[%4d]\n", __FUNCTION__, __LINE__);
}

// Text entry into the caller.

void orlixSoftwareKeyboard::handleKey(QKeyEvent event)
{
    // What the viewer types may be a password: the trace gives the text's length only.
    fprintf_ptr(stderr, ">orlixSoftwareKeyboard::%s[%4d], evt.key()=%d, evt.text()=<%d characters>, m_targetWidget=%s/%s\n",
                __FUNCTION__, __LINE__, event.key(), int(event.text().size()),
                nameOf(m_targetWidget).constData(), classOf(m_targetWidget));
    if (!m_targetWidget)
        return; // a script caller gets the text only through "hide"
    QCoreApplication::postEvent(m_targetWidget,
                                new QKeyEvent(event.type(), event.key(), event.modifiers(), event.text(),
                                              event.isAutoRepeat(), event.count()));
}

void orlixSoftwareKeyboard::clearTextInCaller()
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboard::%s[%4d], CallerType=%d\n", __FUNCTION__, __LINE__, m_iCallerSet);
    switch (m_iCallerSet) {
    case CAL_BROWSER_LINE:
        if (QLineEdit* line = qobject_cast<QLineEdit*>(m_targetWidget))
            line->selectAll();
        break;
    case CAL_BROWSER_MULTI:
        if (QTextEdit* text = qobject_cast<QTextEdit*>(m_targetWidget))
            text->selectAll();
        break;
    case CAL_ELEM_INPUT:
    case CAL_ELEM_TEXTAREA:
        m_focusedElement.evaluateJavaScript("this.value = ''");
        break;
    default:
        break;
    }
}

QWebElement orlixSoftwareKeyboard::setAttrOnElement(QWebElement target)
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboard::%s[%4d], ele=%s\n", __FUNCTION__, __LINE__, tagOf(target).constData());
    if (target.isNull())
        return target;
    for (const QString& name : m_focusedElement.attributeNames())
        target.setAttribute(name, m_focusedElement.attribute(name));
    target.setAttribute("value", m_focusedElement.evaluateJavaScript("this.value").toString());
    return target;
}
