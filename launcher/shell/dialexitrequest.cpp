/*
 * Carries an exit request out of a signal handler into the Qt event loop by way of a pipe. The
 * handler writes one byte, the notifier on the read end wakes onRequest, and that closes the
 * window on screen if it is YouTube's. instance() must run before the first signal, since it opens
 * the pipe.
 */
#include "shell/dialexitrequest.h"

#include "manager/orlixwebmanager.h"
#include "utilities.h"
#include "window/launcherwindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

int DialExitRequest::s_pipe[2] = {-1, -1};

DialExitRequest* DialExitRequest::instance()
{
    static DialExitRequest* request = new DialExitRequest(); // lives as long as the handler
    return request;
}

DialExitRequest::DialExitRequest()
    : m_notifier(nullptr)
{
    // Non-blocking at both ends: a full pipe cannot stall the signal handler, and the draining
    // loop ends when the pipe is empty.
    if (pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DialExitRequest::onRequest);
}

void DialExitRequest::raiseFromSignalHandler()
{
    static const char message[] = "\e[1;32m !!Browser gets the DIAL YTTV exiting signal!! \e[0m\n";
    ssize_t ignored = write(STDERR_FILENO, message, sizeof(message) - 1);
    // Without a pipe the signal is only reported on stderr.
    if (s_pipe[1] != -1)
        ignored = write(s_pipe[1], "x", 1);
    (void)ignored;
}

void DialExitRequest::onRequest()
{
    char drained[64];
    // Several signals that arrived close together are drained at once and lead to a single close.
    while (read(s_pipe[0], drained, sizeof(drained)) > 0) {
    }
    // The application on screen, by the manager's rule (the window system reports activation
    // late), not the one launched last: only YouTube's own window is closed.
    LauncherWindow* window = orlixWebManager::getCurrentLauncherWindow();
    if (!window || window->appName() != "YOUTUBE")
        return;
    fprintf(stderr, "\e[1;32m !!Browser confirms this app is YOUTUBE!! \e[0m\n");
    QKeyEvent exitKey(QEvent::KeyRelease, LauncherWindow::ExitKey, Qt::NoModifier, QString(), false, 1);
    // The filter is called directly, so the page's key handling runs before closePage and the
    // event can live on the stack.
    window->eventFilter(window->getView(), &exitKey);
    window->closePage(false);
    clearMemoryCaches();
}
