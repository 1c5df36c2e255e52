#include "guard.h"

#include "launchereventsocket.h"

#include <csignal>
#include <poll.h>
#include <unistd.h>

namespace {
// Also bounds how late a vanished socket or a stop request is noticed.
constexpr int kTickMs = 250;
volatile std::sig_atomic_t g_stopRequested = 0;

const char* const kStandby = "NotifyGuardYVKLauncherStandby";
const char* const kRestore = "GuardAskForRestore";
} // namespace

Guard::Guard(const GuardSettings& settings)
    : m_settings(settings)
    , m_breaker(settings.deathLimit, std::chrono::seconds(settings.deathWindowSeconds))
    , m_socket([this](const std::string& eventName, pid_t poster) { receive(eventName, poster); })
{
}

void Guard::stop()
{
    g_stopRequested = 1;
}

int Guard::run()
{
    std::string error;
    if (!m_socket.listen(&error)) {
        m_record.log("cannot serve its event socket: " + error);
        return 1;
    }
    m_record.log("started, pid " + std::to_string(getpid()) + "; a crash loop is "
                 + std::to_string(m_settings.deathLimit) + " deaths within "
                 + std::to_string(m_settings.deathWindowSeconds) + " s");
    while (!g_stopRequested) {
        waitForWork();
        if (m_standbyPoster > 0) {
            const pid_t launcher = m_standbyPoster;
            m_standbyPoster = 0;
            follow(launcher);
        }
        if (m_watch.hasEnded())
            onLauncherEnded();
        if (!m_socket.isStillOurs()) {
            m_record.log("its event socket is gone; stopping");
            break;
        }
    }
    m_socket.close();
    if (g_stopRequested)
        m_record.log("stopped");
    return 0;
}

void Guard::waitForWork()
{
    pollfd entries[2] = {{m_socket.fd(), POLLIN, 0}, {m_watch.fd(), POLLIN, 0}};
    const nfds_t count = m_watch.fd() >= 0 ? 2 : 1;
    if (poll(entries, count, kTickMs) > 0 && (entries[0].revents & POLLIN))
        m_socket.serveReady();
}

void Guard::receive(const std::string& eventName, pid_t poster)
{
    m_record.recordEvent(eventName, poster);
    if (eventName == kStandby)
        m_standbyPoster = poster;
}

void Guard::follow(pid_t launcher)
{
    std::string error;
    LaunchRecord launch;
    if (LaunchRecord::capture(launcher, &launch, &error))
        m_launch = std::move(launch);
    else
        m_record.log(error + "; a restart uses what was seen before");
    m_record.log("launcher pid " + std::to_string(launcher) + " stands by");
    if (m_watch.pid() != launcher) {
        if (!m_watch.watch(launcher)) {
            m_record.log("launcher pid " + std::to_string(launcher) + " ended before it could be guarded");
            return;
        }
        m_record.log("guarding the launcher, pid " + std::to_string(launcher));
    }
    if (m_awaitingRestore == launcher) {
        m_awaitingRestore = 0;
        askForRestore(launcher);
    }
}

void Guard::onLauncherEnded()
{
    const std::string ended = "launcher pid " + std::to_string(m_watch.pid());
    m_watch.stop();
    m_awaitingRestore = 0;
    if (!LauncherEventSocket::isLeftBehind()) {
        m_record.log(ended + " left the application manager: a requested exit, not restarted");
        return;
    }
    const RestartDecision decision = m_breaker.recordDeath(CrashLoopBreaker::Clock::now());
    const std::string count = std::to_string(m_breaker.deathsInWindow()) + " death(s) within "
        + std::to_string(m_settings.deathWindowSeconds) + " s";
    switch (decision) {
    case RestartDecision::Restore:
        m_record.log(ended + " died (" + count + "); restarting it to restore the viewer's application");
        break;
    case RestartDecision::StartWithoutRestore:
        m_record.log(ended + " died; crash loop (" + count
                     + "): starting the launcher without restoring, on its own application (the portal)");
        break;
    case RestartDecision::GiveUp:
        m_record.log(ended + " died; crash loop (" + count + "): no longer restarting the launcher");
        return;
    }
    restart(decision);
}

void Guard::restart(RestartDecision decision)
{
    const int output = m_record.openLauncherOutput();
    std::string error;
    const pid_t launcher = m_launch.start(output, &error);
    if (output >= 0)
        close(output);
    if (launcher < 0) {
        m_record.log("cannot restart the launcher: " + error);
        return;
    }
    m_watch.watch(launcher);
    if (decision == RestartDecision::Restore)
        m_awaitingRestore = launcher;
    m_record.log("restarted the launcher, pid " + std::to_string(launcher));
}

void Guard::askForRestore(pid_t launcher)
{
    std::string error;
    if (LauncherEventSocket::notify(kRestore, &error))
        m_record.log("asked launcher pid " + std::to_string(launcher) + " to restore (" + kRestore + ")");
    else
        m_record.log("cannot ask launcher pid " + std::to_string(launcher) + " to restore: " + error);
}
