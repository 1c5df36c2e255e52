// The web-app-manager service's requests as the launcher receives them: the frame decoded, then
// handed to the manager's callbacks on one long-lived service thread while the main thread runs
// its events, exactly as the service does. Launches are parsed and queued but not opened (a window per input would
// measure the engine, not the parser).
#include "manager/orlixwebmanager.h"
#include "manager/serviceadapter.h"
#include "windowoptions.h"

#include "fuzzinput.h"
#include "ipc/ipcrequest.h"
#include "ipc/webappmgrprotocol.h"
#include "webappmgr/webappmgr.h"

#include <QAbstractEventDispatcher>
#include <QApplication>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

WindowOptions g_base;

void dispatch(const IpcRequest& request)
{
    switch (request.kind()) {
    case WebAppMgrProtocol::Command:
        ServiceAdapter::receiveCommand(request.signedNumber(0), request.text().c_str());
        break;
    case WebAppMgrProtocol::Query: {
        const uint32_t size = request.number(1);
        if (size > WebAppMgrProtocol::kMaxQuerySize)
            break; // the service refuses it before any callback
        std::string answer(size, '\0');
        ServiceAdapter::receiveQuery(request.signedNumber(0), size, &answer[0]);
        break;
    }
    case WebAppMgrProtocol::Key:
        ServiceAdapter::receiveKeyEvent(request.number(0), request.number(1), request.number(2),
                                         request.signedNumber(3));
        break;
    case WebAppMgrProtocol::Mouse:
        ServiceAdapter::receiveMouseEvent(request.number(0), request.number(1), request.number(2),
                                           request.number(3), request.number(4), request.number(5),
                                           request.signedNumber(6));
        break;
    case WebAppMgrProtocol::LoadPage:
        ServiceAdapter::loadPage(request.text().c_str(), request.signedNumber(0));
        break;
    case WebAppMgrProtocol::UnloadPage:
        ServiceAdapter::unloadPage(request.signedNumber(0));
        break;
    case WebAppMgrProtocol::PageVisible:
        ServiceAdapter::setPageVisible(request.signedNumber(0), request.signedNumber(1));
        break;
    }
}

// The service thread: takes one request at a time and tells the main thread's event loop when
// it is done with it, so the main thread sleeps in its loop instead of polling.
class ServiceThread
{
public:
    ServiceThread()
    {
        std::thread([this] { serve(); }).detach(); // serves until the process ends
    }

    void start(const IpcRequest& request)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_request = &request;
        m_done = false;
        m_changed.notify_all();
    }

    bool done()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_done;
    }

    void waitUntilDone()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_done; });
    }

private:
    void serve()
    {
        for (;;) {
            const IpcRequest* request = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return m_request != nullptr; });
                request = m_request;
            }
            dispatch(*request);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_request = nullptr;
                m_done = true;
                m_changed.notify_all();
            }
            if (QAbstractEventDispatcher* mainLoop = QAbstractEventDispatcher::instance(qApp->thread()))
                mainLoop->wakeUp();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    const IpcRequest* m_request = nullptr;
    bool m_done = true;
};

ServiceThread* g_service = nullptr;

bool opensWindows(const IpcRequest& request)
{
    return request.kind() == WebAppMgrProtocol::Command
           && (request.signedNumber(0) == E_WEBAPPMGR_COMMAND_LAUNCH_APP
               || request.signedNumber(0) == E_WEBAPPMGR_COMMAND_TERMINATE_PROCESS);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const std::string root = fuzzinput::scratchDirectory();
    ::system(("mkdir -p -m 700 '" + root + "/run' '" + root + "/dev/shm'").c_str());
    ::setenv("YVK_RUNTIME_DIR", (root + "/run").c_str(), 1);
    ::setenv("YVK_DEVICE_ROOT", root.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QApplication(*argc, *argv);
    orlixWebManager::getInstance(&g_base);
    g_service = new ServiceThread;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IpcRequest request;
    std::string error;
    if (!IpcRequest::decode(std::string(reinterpret_cast<const char*>(data), size), WebAppMgrProtocol::layouts(),
                            &request, &error))
        return 0;
    g_service->start(request);
    if (opensWindows(request)) {
        g_service->waitUntilDone();
        QCoreApplication::removePostedEvents(nullptr);
        return 0;
    }
    while (!g_service->done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    return 0;
}
