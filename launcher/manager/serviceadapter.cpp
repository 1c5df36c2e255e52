// The web-app-manager service: commands, queries and page calls from the middleware. The
// callbacks run on the service's thread; everything that touches a window is carried to the
// main thread in arrival order.
#include "manager/serviceadapter.h"

#include "manager/launchtimeline.h"
#include "manager/orlixwebmanager.h"
#include "manager/windowregistry.h"
#include "osk/orlixsoftwarekeyboard.h"
#include "osk/softwarekeyboardowner.h"

#include "toolkit/displaypath.h"
#include "toolkit/webengineextensions.h"
#include "toolkit/widgetextensions.h"
#include "tracesink.h"
#include "webappmgr/webappmgr.h"
#include "window/launcherwindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QSemaphore>
#include <QTimer>
#include <QtDebug>

#include <cstring>
#include <memory>

namespace {

// Names the commands that receiveCommand passes on to its switch; a null result makes it log the
// command as not handled and stop. A new command therefore needs an entry here as well as a case
// in that switch.
const char* commandName(int cmd)
{
    switch (cmd) {
    case E_WEBAPPMGR_COMMAND_LAUNCH_APP: return "E_WEBAPPMGR_COMMAND_LAUNCH_APP";
    case E_WEBAPPMGR_COMMAND_CLOSE_APP: return "E_WEBAPPMGR_COMMAND_CLOSE_APP";
    case E_WEBAPPMGR_COMMAND_RESIZE_APP: return "E_WEBAPPMGR_COMMAND_RESIZE_APP";
    case E_WEBAPPMGR_COMMAND_MOVE_APP: return "E_WEBAPPMGR_COMMAND_MOVE_APP";
    case E_WEBAPPMGR_COMMAND_SHOW_APP: return "E_WEBAPPMGR_COMMAND_SHOW_APP";
    case E_WEBAPPMGR_COMMAND_HIDE_APP: return "E_WEBAPPMGR_COMMAND_HIDE_APP";
    case E_WEBAPPMGR_COMMAND_CHANGE_UI_RESOLUTION: return "E_WEBAPPMGR_COMMAND_CHANGE_UI_RESOLUTION";
    case E_WEBAPPMGR_COMMAND_FLINGO_CHANGE_STATE_TO: return "E_WEBAPPMGR_COMMAND_FLINGO_CHANGE_STATE_TO";
    case E_WEBAPPMGR_COMMAND_SET_DISPLAY_PATH: return "E_WEBAPPMGR_COMMAND_SET_DISPLAY_PATH";
    case E_WEBAPPMGR_COMMAND_FLINGO_REGISTER_KEYS: return "E_WEBAPPMGR_COMMAND_FLINGO_REGISTER_KEYS";
    default: return nullptr;
    }
}

// A number field of a command: decimal, 0 when it is not a number.
int numberField(const QStringList& fields, int index)
{
    // value() yields an empty string for an index past the end, and that converts to 0 as well. A
    // missing field and a real 0 look alike here, so the callers check the number of fields first.
    return fields.value(index).toInt(nullptr, 10);
}

// How long the service thread waits for the main thread's answer to a query before it gives
// up and leaves the buffer untouched (the main thread may be gone while the process ends).
const int kQueryAnswerTimeoutMs = 10000;

} // namespace

bool ServiceAdapter::startService()
{
    const int result = WebAppMgrService_Instantiate(); // 0 as well when already serving
    if (result != 0)
        qDebug() << "Warning, create WebAppMgr IPC Server failed: " << result;
    return result == 0;
}

std::atomic<const ServiceAdapter::Parts*> ServiceAdapter::s_parts{nullptr};

const ServiceAdapter::Parts* ServiceAdapter::registered()
{
    // The acquire pairs with the release in registerCallbacks: a thread that sees the pointer also
    // sees the filled-in Parts behind it.
    return s_parts.load(std::memory_order_acquire);
}

void ServiceAdapter::registerCallbacks(const Parts& parts)
{
    // Published before the service starts, so that the first callback already finds its parts.
    // Queued work captures this pointer and not a copy of the parts, so the object must stay valid
    // after the callback has returned.
    s_parts.store(new Parts(parts), std::memory_order_release); // kept for the process's life
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", "initWebAppMgrService", __LINE__);
    qDebug() << "Start to launch WebAppMgr IPC Server " << "initWebAppMgrService";
    startService();
    // A registration that fails is logged and the remaining ones are still tried.
    const auto check = [](int result, const char* message) {
        if (result != 0)
            qDebug() << message << result;
    };
    // receiveKeyEvent is overloaded; the cast picks the version with four arguments, the signature
    // given to the service here.
    check(WebAppMgr_RegisterRcvKeyEvt(
              static_cast<int (*)(unsigned, unsigned, unsigned, int)>(&ServiceAdapter::receiveKeyEvent)),
          "Register RcvKeyEvt failed: ");
    check(WebAppMgr_RegisterRcvMouseEvt(&ServiceAdapter::receiveMouseEvent), "Register RcvMouseEvt failed:  ");
    check(WebAppMgr_RegisterLoadPage(&ServiceAdapter::loadPage), "Register LoadPage failed:  ");
    check(WebAppMgr_RegisterUnloadPage(&ServiceAdapter::unloadPage), "Register UnloadPage failed:  ");
    check(WebAppMgr_RegisterSetPageVisible(&ServiceAdapter::setPageVisible), "Register SetPageVisible failed:  ");
    check(WebAppMgr_RegisterSendCommand(&ServiceAdapter::receiveCommand), "Warning, register sendCommand failed:  ");
    check(WebAppMgr_RegisterSendQuery(&ServiceAdapter::receiveQuery), "Warning, register sendQuery failed:  ");
}

// Atomic because the service thread reads it while another thread may set it. It goes from false
// to true and is not set back.
std::atomic<bool> ServiceAdapter::s_closingDown{false};

void ServiceAdapter::refuseFromNowOn()
{
    s_closingDown = true;
}

// True means the caller must return without acting. Either sign is enough: Qt's own closing-down
// state or the flag set by refuseFromNowOn. The callers pass their own function and line, so the
// log names the refused call and not this helper.
bool ServiceAdapter::refusedWhileClosingDown(const char* function, int line)
{
    if (!QCoreApplication::closingDown() && !s_closingDown)
        return false;
    fprintf_ptr(stderr, " orlixWebManager::%s[%4d], QCoreApplication is closing down, skip this command!\n", function,
                line);
    return true;
}

void ServiceAdapter::runInMainThread(const Parts& parts, std::function<void()> work)
{
    // Posted events of one thread are delivered in order: commands keep their arrival order.
    QMetaObject::invokeMethod(parts.manager, std::move(work), Qt::QueuedConnection);
}

// Takes a command apart and hands it on. The arguments are split at '^' with empty parts dropped:
// "1280^720" gives two fields, "1280^^720" gives the same two, and "^" gives none. The check for
// closing down is made on arrival; work queued before the refusal began is not checked again when
// it runs.
void ServiceAdapter::receiveCommand(int cmd, const char* args)
{
    // The middleware's byte strings are UTF-8, like everything the launcher reads and writes.
    const QString text = QString::fromUtf8(args ? args : "");
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], cmd=%d, args=%s\n", __FUNCTION__, __LINE__, cmd,
                text.toUtf8().constData());
    const Parts* parts = registered();
    if (refusedWhileClosingDown(__FUNCTION__, __LINE__) || !parts)
        return;
    orlixWebManager* manager = parts->manager;
    const QStringList fields = text.split('^', Qt::SkipEmptyParts);
    // Both commands are dealt with before the name lookup because commandName does not know them
    // and would have them reported as not handled.
    if (cmd == E_WEBAPPMGR_COMMAND_FORCE_EXIT_ALL_APPS || cmd == E_WEBAPPMGR_COMMAND_TERMINATE_PROCESS) {
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], handle %s, m_qlUiList.size()=%d\n", __FUNCTION__, __LINE__,
                    cmd == E_WEBAPPMGR_COMMAND_FORCE_EXIT_ALL_APPS ? "E_WEBAPPMGR_COMMAND_FORCE_EXIT_ALL_APPS"
                                                                   : "E_WEBAPPMGR_COMMAND_TERMINATE_PROCESS",
                    parts->windows->size());
        // Holds the calling thread until the wait for the windows ends, so a terminate command
        // asks for the quit after that and not while windows are still closing.
        closeAllAndWait(manager);
        if (cmd == E_WEBAPPMGR_COMMAND_TERMINATE_PROCESS) {
            fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], quit app now...", __FUNCTION__, __LINE__);
            // With qApp as the context object, quit runs from the event loop of the application's
            // thread, not on the service thread.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return;
    }
    const char* name = commandName(cmd);
    if (!name) {
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], warning, command [%d][%s] not handled!", __FUNCTION__,
                    __LINE__, cmd, text.toUtf8().constData());
        return;
    }
    fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], handle %s, args=%s", __FUNCTION__, __LINE__, name,
                text.toUtf8().constData());
    switch (cmd) {
    case E_WEBAPPMGR_COMMAND_LAUNCH_APP:
        // Called directly on this thread, without runInMainThread, so doStartApp has to cope with
        // being entered from the service thread.
        launch(manager, fields);
        break;
    case E_WEBAPPMGR_COMMAND_CLOSE_APP:
        // Takes the unsplit text: the whole argument is the application's name, and an empty one
        // has a meaning of its own in closeApp.
        runInMainThread(*parts, [parts, text] { closeApp(*parts, text); });
        break;
    case E_WEBAPPMGR_COMMAND_RESIZE_APP:
        runInMainThread(*parts, [fields] { resizeCurrentApp(fields); });
        break;
    case E_WEBAPPMGR_COMMAND_MOVE_APP:
        runInMainThread(*parts, [fields] { moveCurrentApp(fields); });
        break;
    case E_WEBAPPMGR_COMMAND_SHOW_APP:
        qDebug("ERROR: SAMBATV_API not supported.");
        break;
    case E_WEBAPPMGR_COMMAND_HIDE_APP:
        runInMainThread(*parts, [] { hideCurrentApp(); });
        break;
    case E_WEBAPPMGR_COMMAND_CHANGE_UI_RESOLUTION:
        runInMainThread(*parts, [parts, fields] { changeUiResolution(*parts, fields); });
        break;
    case E_WEBAPPMGR_COMMAND_SET_DISPLAY_PATH:
        // The count is checked before anything is queued, while the resize, move and resolution
        // commands check theirs in the main thread.
        if (fields.size() != 1) {
            qDebug("Warning, The number of argument is wrong.");
            break;
        }
        runInMainThread(*parts, [fields] { setDisplayPath(numberField(fields, 0)); });
        break;
    default: // the Flingo state and key commands are only logged
        break;
    }
}

// The order matters: the request goes out first, since the wait by itself closes nothing. This
// must not run on the thread that has to close the windows, or the wait would block the very work
// it waits for.
void ServiceAdapter::closeAllAndWait(orlixWebManager* manager)
{
    manager->emitIpcForceExitAllApps();
    manager->waitAllWebAppClosed();
}

// Name, then URL; the portal ignores its URL.
void ServiceAdapter::launch(orlixWebManager* manager, const QStringList& fields)
{
    // An argument of nothing but separators also ends here, as empty parts were dropped. Otherwise
    // the URL is used for exactly two fields: "A^u" starts A with u, while "A" or "A^u^v" starts A
    // with an empty URL.
    if (fields.isEmpty()) {
        qDebug("Warning, command is empty.");
        return;
    }
    manager->doStartApp(fields.at(0), fields.at(0) != "WEBPORTAL" && fields.size() == 2 ? fields.at(1) : QString());
}

// Closes at most one window. An empty name means the current window; otherwise the first open
// window of that name is taken, and a name that matches none does nothing. Windows already marked
// closed are left out of openWindows, so a repeated command does not pick the same closing window
// again.
void ServiceAdapter::closeApp(const Parts& parts, const QString& name)
{
    if (name.isEmpty()) {
        if (LauncherWindow* current = orlixWebManager::getCurrentLauncherWindow())
            parts.manager->requestClose(current, false);
        return;
    }
    for (LauncherWindow* window : parts.windows->openWindows()) {
        if (window && window->appName() == name) {
            parts.manager->requestClose(window, name == "FLINGO");
            return;
        }
    }
}

void ServiceAdapter::resizeCurrentApp(const QStringList& fields)
{
    // QWidget::resize also has a version taking a QSize; the parameter type of
    // applyPairToCurrentApp selects the one with two ints. The same holds for move and its QPoint
    // version.
    applyPairToCurrentApp(fields, "Warning, RESIZE command fails.", &QWidget::resize);
}

void ServiceAdapter::moveCurrentApp(const QStringList& fields)
{
    applyPairToCurrentApp(fields, "Warning, MOVE command fails.", &QWidget::move);
}

// Shared body of resize and move. "1280^720" calls apply(1280, 720); "1280" alone has one field,
// so the failure text is logged and the window stays as it is. A field that is not a number counts
// as 0.
void ServiceAdapter::applyPairToCurrentApp(const QStringList& fields, const char* failure,
                                            void (QWidget::*apply)(int, int))
{
    LauncherWindow* current = orlixWebManager::getCurrentLauncherWindow();
    if (!current || fields.size() != 2) {
        qDebug("%s", failure);
        return;
    }
    (current->*apply)(numberField(fields, 0), numberField(fields, 1));
}

void ServiceAdapter::hideCurrentApp()
{
    LauncherWindow* current = orlixWebManager::getCurrentLauncherWindow();
    if (!current) {
        qDebug("Warning, HIDE command fails.");
        return;
    }
    // The window is hidden, not closed: it stays in the registry, but WindowRegistry::current
    // passes over it because it is not visible.
    current->setVisible(false);
}

// The keyboard follows at once only while it is up.
static void changeKeyboardResolution(QWidget* keyboard, int width, int height)
{
    // A null keyboard, as when there is none or it has not been built, takes the same path as a
    // hidden one.
    if (keyboard && keyboard->isVisible()) {
        fprintf_ptr(stderr, "### orlixWebManager::%s[%d], orlixSoftwareKeyboard change resolution to width = %d, height = %d",
                    "changeUiResolution", __LINE__, width, height);
        changeResolution(keyboard, width, height);
        return;
    }
    // The keyboard reads the stored resolution when it shows itself.
    fprintf_ptr(stderr, "### orlixWebManager::%s[%d], orlixSoftwareKeyboard is invisible, change its resolution when we show it",
                "changeUiResolution", __LINE__);
}

// Stores the new size in the manager first, so that windows and a keyboard shown later can pick it
// up. Depending on applyChangeResolution, the size then goes to every listed window and a visible
// keyboard, or just to the active window if that is a LauncherWindow. A wrong number of fields
// changes nothing.
void ServiceAdapter::changeUiResolution(const Parts& parts, const QStringList& fields)
{
    if (fields.size() != 2) {
        qDebug("Warning, Change UI Resolution command fails.");
        return;
    }
    const int width = numberField(fields, 0);
    const int height = numberField(fields, 1);
    orlixWebManager* manager = parts.manager;
    manager->setResolution(width, height);
    if (manager->applyChangeResolution()) {
        // The snapshot is a copy, so the registry's lock is not held while the windows change
        // their size.
        for (LauncherWindow* window : parts.windows->snapshot()) {
            if (!window)
                continue;
            fprintf_ptr(stderr, "### orlixWebManager::%s[%d], m_qlUiList: win = %p, change resolution to %d, %d",
                        __FUNCTION__, __LINE__, static_cast<void*>(window), width, height);
            changeResolution(window, width, height);
        }
        changeKeyboardResolution(parts.keyboard ? parts.keyboard->built() : nullptr, width, height);
    } else if (LauncherWindow* active = qobject_cast<LauncherWindow*>(QApplication::activeWindow())) {
        qDebug("Change UI Resolution to Width = %d, Height = %d", width, height);
        changeResolution(active, width, height);
    } else {
        qDebug("Change UI Resolution to Width = %d, Height = %d, and set to window when it is initialized", width,
               height);
    }
    // Reached from all three branches: the hardware layer follows the new size even when no window
    // was resized.
    setHardwareLayerSize(QSize(width, height));
}

// Accepts 0 and 1 and logs other values without switching. The command's field arrives through
// numberField, so text that is not a number becomes 0 and selects the normal path. The leading ::
// on the inner calls reaches the toolkit function; without it this method would call itself.
void ServiceAdapter::setDisplayPath(int path)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], path=%d \n", "setDisplayPath", __LINE__, path);
    if (!QGuiApplication::primaryScreen())
        return;
    if (path == 0) {
        qDebug("Set display path back to normal");
        ::setDisplayPath(0);
    } else if (path == 1) {
        qDebug("Set display path to AV/SV!");
        ::setDisplayPath(1);
    } else {
        qDebug("Warning, unknown mode!");
    }
}

// Answers on the service thread. The buffer is written through copyAnswer alone, so a refused,
// unknown, unsupported or timed-out query leaves it as the caller passed it. The running
// application's name needs the main thread, and this thread blocks for it; called from the main
// thread itself, the wait could not be answered and would run into the timeout.
void ServiceAdapter::receiveQuery(int query, unsigned size, char* answer)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], query=%d, size=%d, answer=%p\n", __FUNCTION__, __LINE__,
                query, int(size), static_cast<void*>(answer));
    const Parts* parts = registered();
    if (refusedWhileClosingDown(__FUNCTION__, __LINE__) || !parts)
        return;
    if (query == E_WEBAPPMGR_QUERY_STATE) {
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], handle E_WEBAPPMGR_QUERY_STATE\n", __FUNCTION__, __LINE__);
        qDebug("ERROR: SAMBATV_API not supported. ");
        return;
    }
    if (query == E_WEBAPPMGR_QUERY_LAUNCH_TIMELINE) {
        // Kept under its own lock: answered here without waiting for the main thread.
        copyAnswer(LaunchTimeline::instance().latest(), size, answer);
        return;
    }
    if (query != E_WEBAPPMGR_QUERY_RUNNING_APP_NAME) {
        qDebug("Warning, query [%d] not handled!", query);
        return;
    }
    qDebug() << "Receive query running app name.";
    // The name is read in the main thread; the state outlives a wait that gives up.
    struct Answer {
        QSemaphore ready;
        bool found = false;
        QByteArray name;
    };
    // Owned jointly by this call and the queued work. If the wait gives up, the work may still run
    // later and write into the object, which a local variable would not survive.
    auto shared = std::make_shared<Answer>();
    runInMainThread(*parts, [shared] {
        if (LauncherWindow* current = orlixWebManager::getCurrentLauncherWindow()) {
            shared->found = true;
            shared->name = current->appName().toUtf8();
        }
        // Released whether or not a window was found, so that a missing window is reported at once
        // and not after the full timeout.
        shared->ready.release();
    });
    // The order of the two tests matters: found and name may be read only once the semaphore has
    // been acquired, since until then the main thread may still be writing them.
    if (!shared->ready.tryAcquire(1, kQueryAnswerTimeoutMs) || !shared->found) {
        qDebug("Warning, active window can not be recognized.");
        return;
    }
    copyAnswer(shared->name, size, answer);
}

void ServiceAdapter::copyAnswer(const QByteArray& text, unsigned size, char* answer)
{
    // The terminating zero needs room too: a name of 5 bytes needs a size of at least 6, and a
    // size of 0 is refused even for an empty text. The length counts UTF-8 bytes, not characters.
    if (!answer || unsigned(text.size()) >= size) {
        qDebug("Warning, return string is larger than buffer size.");
        return;
    }
    // QByteArray keeps a zero behind its data, so one byte more than size() can be read. An empty
    // text thus arrives as an empty string.
    memcpy(answer, text.constData(), size_t(text.size()) + 1);
}

int ServiceAdapter::receiveKeyEvent(unsigned type, unsigned DFBKeySymbol, unsigned modifiers, int LayerIndex)
{
    fprintf(stderr, ">orlixWebManager::%s[%4d], type=%d, DFBKeySymbol=%d, modifiers=%d, LayerIndex=%d [mantis#465661: this API is to be obsolete]\n",
            __FUNCTION__, __LINE__, int(type), int(DFBKeySymbol), int(modifiers), LayerIndex);
    // This form carries no flags, key code or device id, so zeros stand in for them. The result is
    // 1 even when the event is refused.
    if (!refusedWhileClosingDown(__FUNCTION__, __LINE__))
        handleKeyCodeEvent(type, DFBKeySymbol, modifiers, 0, 0, 0, LayerIndex);
    return 1;
}

int ServiceAdapter::receiveKeyEvent(unsigned type, unsigned DFBKeySymbol, unsigned modifiers, unsigned flags,
                                     int DFBKeyCode, unsigned DFBDeviceId, int LayerIndex)
{
    fprintf(stderr, ">orlixWebManager::%s[%4d], type=%d, DFBKeySymbol=%d, modifiers=%d, flags=%d, DFBKeyCode=%d, DFBDeviceId=%d, LayerIndex=%d\n",
            __FUNCTION__, __LINE__, int(type), int(DFBKeySymbol), int(modifiers), int(flags), DFBKeyCode,
            int(DFBDeviceId), LayerIndex);
    if (!refusedWhileClosingDown(__FUNCTION__, __LINE__))
        handleKeyCodeEvent(type, DFBKeySymbol, modifiers, flags, DFBKeyCode, DFBDeviceId, LayerIndex);
    return 1;
}

void ServiceAdapter::handleKeyCodeEvent(unsigned, unsigned, unsigned, unsigned, int, unsigned, int)
{
    // Remote keys reach the pages through the input path into the toolkit, not through here.
    fprintf_ptr(stderr, ">orlixWebManager::%s[%4d]\n", __FUNCTION__, __LINE__);
}

int ServiceAdapter::receiveMouseEvent(unsigned, unsigned, unsigned, unsigned, unsigned, unsigned, int)
{
    // The same fixed answer as for key events; the arguments are not looked at.
    return 1;
}

void ServiceAdapter::handleMouseEvent(unsigned, unsigned, unsigned, unsigned, unsigned, unsigned, int)
{
}

// The text is copied into a QString before the work is queued, because the work may run after this
// call has returned and the caller's buffer is gone. The index is not checked here: which window
// it means is settled in the main thread.
void ServiceAdapter::loadPage(const char* uri, int index)
{
    fprintf_ptr(stderr, ">orlixWebManager::%s[%4d], uri=%s, index=%d\n", __FUNCTION__, __LINE__, uri ? uri : "(null)",
                index);
    const Parts* parts = registered();
    if (refusedWhileClosingDown(__FUNCTION__, __LINE__) || !uri || !parts)
        return;
    const QString target = QString::fromUtf8(uri);
    runInMainThread(*parts, [parts, target, index] { loadPageInMainThread(*parts, target, index); });
}

void ServiceAdapter::loadPageInMainThread(const Parts& parts, const QString& uri, int index)
{
    const QList<LauncherWindow*> windows = parts.windows->snapshot();
    qDebug() << "[LoadPage] uri=" << uri << ", index=" << index << ", size=" << windows.size();
    // Index 99 is a diagnostic request: it logs the position and name of each listed window and
    // loads nothing, so it cannot address a window.
    if (index == 99) {
        for (int i = 0; i < windows.size(); ++i) {
            if (LauncherWindow* window = windows.at(i))
                qDebug("  orlixWebManager::%s[%4d], LauncherWindow[%d]=%s", __FUNCTION__, __LINE__, i,
                       window->appName().toUtf8().constData());
        }
        return;
    }
    // value() gives null outside the list. With two windows, 0 and 1 load the page, while 2 or -1
    // do nothing.
    if (LauncherWindow* window = windows.value(index))
        window->loadURLfromManager(uri);
}

void ServiceAdapter::unloadPage(int index)
{
    fprintf_ptr(stderr, ">orlixWebManager::%s[%4d], index=%d\n", __FUNCTION__, __LINE__, index);
    if (refusedWhileClosingDown(__FUNCTION__, __LINE__))
        return;
    // Unloading means loading a blank page; the window stays open and listed. Going through
    // loadPage also keeps the order with loads that arrived earlier.
    loadPage("about:blank", index);
}

void ServiceAdapter::setPageVisible(int visibility, int index)
{
    fprintf_ptr(stderr, ">orlixWebManager::%s[%4d], visibility=%d, index=%d\n", __FUNCTION__, __LINE__, visibility,
                index);
    const Parts* parts = registered();
    if (refusedWhileClosingDown(__FUNCTION__, __LINE__) || !parts)
        return;
    // The index is looked up when the work runs, so it counts in the list as it is then, not as it
    // was when the call arrived. An index outside the list is ignored.
    runInMainThread(*parts, [parts, visibility, index] {
        if (LauncherWindow* window = parts->windows->at(index))
            window->setPageVisible(visibility != 0);
    });
}
