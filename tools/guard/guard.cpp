/*
 * Keeps a launcher process running: it adopts one that announces its standby, pings it, ends it
 * when it falls silent and restarts it after a death. A single loop does the work. Event handling
 * only notes a standby or an answer, and the loop then adopts the launcher, checks its liveness or
 * deals with its end. A restart only remembers which process is owed a restore; the request goes
 * out once that process posts its own standby.
 */
#include "guard.h"

#include "guardcheckpoint.h"
#include "launchereventsocket.h"
#include "processentry.h"

#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Also bounds how late a vanished socket, a stop request or a hang is noticed.
constexpr int kTickMs = 250;
// A ping is only handed over here; the answer comes back as an event of its own.
constexpr int kPingTimeoutMs = 200;
constexpr int kRestoreTimeoutMs = 5000;
// A volatile sig_atomic_t is what a signal handler may portably write, and stop() does nothing but
// set it. The loop sees it at its next turn.
volatile std::sig_atomic_t g_stopRequested = 0;

const char* const kStandby = "NotifyGuardYVKLauncherStandby";
const char* const kAlive = "NotifyGuardYVKLauncherAlive";
const char* const kPing = "GuardPing";
const char* const kRestore = "GuardAskForRestore";

long wholeSeconds(std::chrono::steady_clock::duration duration)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(duration).count());
}
} // namespace

// The memory limit is multiplied by 1024 to go from megabytes to kilobytes, so 64 becomes 65536.
// Socket events arrive through receive(), called from within the loop.
Guard::Guard(const GuardSettings& settings)
    : m_settings(settings)
    , m_launcherProgram(launcherProgram())
    , m_breaker(settings.deathLimit, std::chrono::seconds(settings.deathWindowSeconds))
    , m_probation(std::chrono::seconds(settings.restoreProbationSeconds))
    , m_liveness(std::chrono::seconds(settings.hangSeconds))
    , m_memory(static_cast<long>(settings.lowMemoryMb) * 1024)
    , m_socket([this](const std::string& eventName, pid_t poster) { receive(eventName, poster); })
{
}

std::string Guard::launcherProgram()
{
    std::string self;
    if (!readProcessLink("/proc/self/exe", &self))
        return std::string();
    // The launcher is expected beside the guard's own program: /opt/x/guard leads to
    // /opt/x/YVKLauncher.
    const std::string sibling = self.substr(0, self.find_last_of('/') + 1) + "YVKLauncher";
    char resolved[PATH_MAX];
    // Links are resolved because acceptsStandby compares this path as text with the program a
    // process really runs. If the file cannot be resolved, the plain path is kept.
    return realpath(sibling.c_str(), resolved) ? std::string(resolved) : sibling;
}

void Guard::stop()
{
    g_stopRequested = 1;
}

// Returns 1 only when the socket cannot be served; a requested stop and a vanished socket both end
// with 0.
int Guard::run()
{
    std::string error;
    if (!m_socket.listen(&error)) {
        m_record.log("cannot serve its event socket: " + error);
        return 1;
    }
    m_record.log("started, pid " + std::to_string(getpid()) + ", guarding " + m_launcherProgram + "; a crash loop is "
                 + std::to_string(m_settings.deathLimit) + " deaths within "
                 + std::to_string(m_settings.deathWindowSeconds) + " s; a hang is "
                 + std::to_string(m_settings.hangSeconds) + " s without an answer");
    while (!g_stopRequested) {
        waitForWork();
        // A standby is taken up before the end of the watched process is examined. If a new
        // launcher announced itself just after the old one ended, the guard moves to it instead of
        // starting yet another.
        if (m_standbyPoster > 0) {
            const pid_t launcher = m_standbyPoster;
            m_standbyPoster = 0;
            follow(launcher);
        }
        if (m_watch.hasEnded())
            onLauncherEnded();
        else
            checkLiveness();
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
    // The watch descriptor is polled only to wake the loop early when the launcher ends; run()
    // asks hasEnded() itself. A poll that fails, for example when a signal interrupts it, simply
    // lets the loop go round and test the stop flag.
    pollfd entries[2] = {{m_socket.fd(), POLLIN, 0}, {m_watch.fd(), POLLIN, 0}};
    const nfds_t count = m_watch.fd() >= 0 ? 2 : 1;
    if (poll(entries, count, kTickMs) > 0 && (entries[0].revents & POLLIN))
        m_socket.serveReady();
}

void Guard::receive(const std::string& eventName, pid_t poster)
{
    if (eventName == kAlive) {
        // Answers to pings come every few seconds: they prove life, they are not worth a record.
        if (poster == m_watch.pid())
            m_liveness.onAlive(Clock::now());
        return;
    }
    // The event is recorded before it is judged, so a refused standby appears in the record too.
    m_record.recordEvent(eventName, poster);
    if (eventName == kStandby && acceptsStandby(poster))
        m_standbyPoster = poster;
}

bool Guard::acceptsStandby(pid_t poster)
{
    const std::string refused = "refused the standby of process " + std::to_string(poster) + ": ";
    // The watched launcher may announce itself again, but another process is accepted only once
    // the watched one has ended.
    if (m_watch.isWatching() && poster != m_watch.pid() && !m_watch.hasEnded()) {
        m_record.log(refused + "the launcher it guards, pid " + std::to_string(m_watch.pid()) + ", still runs");
        return false;
    }
    std::string program;
    if (!programOf(poster, &program) || program != m_launcherProgram) {
        m_record.log(refused + "it runs " + (program.empty() ? std::string("an unreadable program") : program)
                     + ", not the launcher " + m_launcherProgram);
        return false;
    }
    return true;
}

void Guard::follow(pid_t launcher)
{
    std::string error;
    LaunchRecord launch;
    // On failure the earlier launch record stays untouched, so a later restart still has something
    // to start from.
    if (LaunchRecord::capture(launcher, &launch, &error))
        m_launch = std::move(launch);
    else
        m_record.log(error + "; a restart uses what was seen before");
    m_record.log("launcher pid " + std::to_string(launcher) + " stands by");
    // A launcher started by restart() is already watched, so its uptime keeps counting from its
    // start and not from its standby.
    if (m_watch.pid() != launcher) {
        if (!m_watch.watch(launcher)) {
            m_record.log("launcher pid " + std::to_string(launcher) + " ended before it could be guarded");
            return;
        }
        m_launcherSince = Clock::now();
        m_memory.rememberKillCount();
        m_record.log("guarding the launcher, pid " + std::to_string(launcher));
    }
    m_endedForHang = false;
    // Liveness is timed from the standby only, so a launcher that is still starting up is neither
    // pinged nor taken for hung.
    m_liveness.start(Clock::now());
    // The pid must match, so a launcher that was started by someone else is not asked to restore.
    if (m_awaitingRestore == launcher) {
        m_awaitingRestore = 0;
        askForRestore(launcher);
    }
}

void Guard::checkLiveness()
{
    const Clock::time_point now = Clock::now();
    if (!m_watch.isWatching() || !m_liveness.isRunning())
        return;
    if (m_liveness.hasHung(now)) {
        endHungLauncher();
        return;
    }
    if (!m_liveness.isPingDue(now))
        return;
    // The ping is noted before it is sent, so one that cannot be handed over still counts as sent.
    m_liveness.onPingSent(now);
    std::string error;
    // A ping that cannot be handed over is no answer either: the silence decides.
    LauncherEventSocket::notify(kPing, kPingTimeoutMs, &error);
}

void Guard::endHungLauncher()
{
    m_record.log("launcher pid " + std::to_string(m_watch.pid()) + " has not answered for "
                 + std::to_string(wholeSeconds(m_liveness.silentFor(Clock::now()))) + " s (a hang is "
                 + std::to_string(m_settings.hangSeconds) + " s): ending it");
    // With liveness stopped, the following ticks do not try to end the same launcher again. Its
    // death is handled once the watch reports the end.
    m_liveness.stop();
    m_endedForHang = true;
    if (!m_watch.kill())
        m_record.log("cannot end launcher pid " + std::to_string(m_watch.pid()));
}

LauncherDeath Guard::describeDeath()
{
    LauncherDeath death;
    death.when = std::time(nullptr);
    death.uptimeSeconds = wholeSeconds(Clock::now() - m_launcherSince);
    GuardCheckpoint::read(&death.application, &death.url);
    int status = 0;
    // The hang flag is tested first because the guard's own kill would otherwise be reported as a
    // death by signal or by lack of memory.
    if (m_endedForHang) {
        death.cause = DeathCause::Hang;
    } else if (!m_watch.endStatus(&status)) {
        // How a launcher it did not start ended only its parent learns; memory says enough.
        death.cause = m_memory.explainsSigkill() ? DeathCause::MemoryKill : DeathCause::Unknown;
    } else if (WIFSIGNALED(status)) {
        death.detail = WTERMSIG(status);
        // SIGKILL alone does not tell who sent it, so it counts as a memory kill only when the
        // memory figures support that. A SIGSEGV is reported as a signal with detail 11.
        death.cause = death.detail == SIGKILL && m_memory.explainsSigkill() ? DeathCause::MemoryKill : DeathCause::Signal;
    } else {
        death.cause = DeathCause::Exit;
        death.detail = WEXITSTATUS(status);
    }
    return death;
}

void Guard::onLauncherEnded()
{
    const std::string ended = "launcher pid " + std::to_string(m_watch.pid());
    // The death is described before the resets below, since it reads the watch's end status and
    // the hang flag.
    const LauncherDeath death = describeDeath();
    m_watch.stop();
    m_liveness.stop();
    m_endedForHang = false;
    // A launcher that dies before its standby leaves its restore request unsent; restart() sets a
    // new one if the decision is again to restore.
    m_awaitingRestore = 0;
    // A requested exit returns before decideRestart, so it does not count towards a crash loop.
    if (!LauncherEventSocket::isLeftBehind()) {
        m_record.log(ended + " left the application manager: a requested exit, not restarted");
        return;
    }
    m_record.recordDeath(death);
    m_record.log(ended + " died (" + death.causeText() + ") after " + std::to_string(death.uptimeSeconds)
                 + " s with " + (death.application.empty() ? std::string("no application") : death.application));
    const RestartDecision decision = decideRestart(death);
    if (decision == RestartDecision::GiveUp)
        return;
    restart(decision, death.application);
}

RestartDecision Guard::decideRestart(const LauncherDeath& death)
{
    const Clock::time_point now = Clock::now();
    // This death is recorded before anything is decided, so the count in the messages includes it.
    RestartDecision decision = m_breaker.recordDeath(now);
    const std::string count = std::to_string(m_breaker.deathsInWindow()) + " death(s) within "
        + std::to_string(m_settings.deathWindowSeconds) + " s";
    // Probation can only turn a restore into a start without one; it never softens a crash loop
    // decision. It keeps an application that brings the launcher down from being restored again
    // and again.
    if (decision == RestartDecision::Restore && m_probation.blames(death.application, now)) {
        m_record.log("application " + death.application + " was restored and was current again at this death,"
                     " within " + std::to_string(m_settings.restoreProbationSeconds)
                     + " s: not restoring it again; starting the launcher on its own application (the portal)");
        decision = RestartDecision::StartWithoutRestore;
    } else if (decision == RestartDecision::Restore) {
        m_record.log("restarting the launcher to restore the viewer's application (" + count + ")");
    } else if (decision == RestartDecision::StartWithoutRestore) {
        m_record.log("crash loop (" + count
                     + "): starting the launcher without restoring, on its own application (the portal)");
    } else {
        m_record.log("crash loop (" + count + "): no longer restarting the launcher");
    }
    if (decision != RestartDecision::Restore) {
        // What was not restored now must not come back with a later death either.
        GuardCheckpoint::remove();
        m_probation.forget();
    }
    return decision;
}

void Guard::restart(RestartDecision decision, const std::string& application)
{
    const int output = m_record.openLauncherOutput();
    std::string error;
    const pid_t launcher = m_launch.start(output, &error);
    // The guard closes its own descriptor whether or not the start succeeded, so repeated restarts
    // do not use up descriptors.
    if (output >= 0)
        close(output);
    if (launcher < 0) {
        m_record.log("cannot restart the launcher: " + error);
        return;
    }
    m_watch.watch(launcher);
    m_launcherSince = Clock::now();
    m_memory.rememberKillCount();
    // The application is kept with the pid so that probation can later be started for what was
    // actually restored.
    if (decision == RestartDecision::Restore) {
        m_awaitingRestore = launcher;
        m_restoring = application;
    }
    m_record.log("restarted the launcher, pid " + std::to_string(launcher));
}

void Guard::askForRestore(pid_t launcher)
{
    std::string error;
    if (LauncherEventSocket::notify(kRestore, kRestoreTimeoutMs, &error)) {
        // Probation begins only when the request was handed over. A failed request is not
        // repeated, because follow() has already cleared the pending pid.
        m_probation.onRestored(m_restoring, Clock::now());
        m_record.log("asked launcher pid " + std::to_string(launcher) + " to restore (" + kRestore + ")");
    } else {
        m_record.log("cannot ask launcher pid " + std::to_string(launcher) + " to restore: " + error);
    }
}
