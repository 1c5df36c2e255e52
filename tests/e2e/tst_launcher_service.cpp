// The real program driven as the middleware drives it: yvkctl against its sockets, the
// checkpoint it writes, and its refusal of what it must not serve.
#include "e2ehelpers.h"
#include "launcherprocess.h"
#include "testenvironment.h"

#include <QtTest>

#include <cstring>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A raw client of the service socket, for what yvkctl would never send. Plain system calls
// only: it also runs in a forked child of this multi-threaded process.
size_t rawExchange(const char* socketPath, const char* bytes, size_t length, char* reply, size_t capacity)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, socketPath, sizeof(address.sun_path) - 1);
    size_t received = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        ssize_t ignored = ::send(fd, bytes, length, MSG_NOSIGNAL); // the server may refuse before reading
        (void)ignored;
        shutdown(fd, SHUT_WR);
        ssize_t n;
        while (received < capacity && (n = ::read(fd, reply + received, capacity - received)) > 0)
            received += size_t(n);
    }
    close(fd);
    return received;
}

QByteArray rawExchange(const QString& socketPath, const QByteArray& bytes)
{
    char reply[512];
    const size_t length = rawExchange(QFile::encodeName(socketPath).constData(), bytes.constData(),
                                      size_t(bytes.size()), reply, sizeof(reply));
    return QByteArray(reply, int(length));
}

// The status word of a reply frame: 1 malformed, 2 too large, 3 refused.
int replyStatus(const QByteArray& reply)
{
    if (reply.size() < 8)
        return -1;
    return (uchar(reply[4]) << 24) | (uchar(reply[5]) << 16) | (uchar(reply[6]) << 8) | uchar(reply[7]);
}

} // namespace

class tst_LauncherService : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_env.reset(new TestEnvironment(QString(R"([SETTINGS]

[NEWS]
URL=about:blank#news
EXIT_KEY_CLOSE_WINDOW=1

[CLOCK]
URL=about:blank#clock

[WEATHER]
URL=about:blank#weather
EXIT_KEY_CLOSE_WINDOW=1
)")));
        m_launcher.reset(new LauncherProcess());
        useTestEnvironment(*m_launcher, *m_env);
    }

    void cleanup()
    {
        m_launcher.reset();
        m_env.reset();
    }

    void startsTheApplicationOfTheCommandLine()
    {
        m_launcher->start({"-app", "NEWS"});
        QVERIFY(m_launcher->waitForOutput("Create Manager Successfully"));
        QTRY_COMPARE_WITH_TIMEOUT(checkpoint(), QString("NEWS^about:blank#news"), 20000);
        QCOMPARE(ctl({"running-app"}).out.trimmed(), QString("NEWS"));
    }

    void launchCloseAndQuery()
    {
        startAndWait();
        QCOMPARE(ctl({"launch", "CLOCK"}).status, 0);
        QTRY_COMPARE_WITH_TIMEOUT(ctl({"running-app"}).out.trimmed(), QString("CLOCK"), 20000);
        QCOMPARE(ctl({"command", "3", "CLOCK"}).status, 0);
        QVERIFY(m_launcher->waitForOutput("skip as it's already running: CLOCK^"));
        const CtlResult tooSmall = ctl({"query", "1", "5"});
        QCOMPARE(tooSmall.status, 3);
        QCOMPARE(ctl({"query", "1", "16"}).out.trimmed(), QString("CLOCK"));
        QCOMPARE(ctl({"command", "7", "a^b"}).status, 0);
        QCOMPARE(ctl({"load-page", "x", "99"}).status, 0);
        QVERIFY(m_launcher->waitForOutput("LauncherWindow[0]=CLOCK"));
        QCOMPARE(ctl({"command", "12", ""}).status, 0);
        QCOMPARE(ctl({"apm", "notify", "APMEnvChange"}).status, 0);
        QVERIFY(ctl({"apm", "events"}).out.contains("YVKLauncherMemoryMonitor NotifyGuardYVKLauncherStandby"));
    }

    void closeRightAfterLaunchClosesThatLaunch()
    {
        // The window system reports activation late: a close that follows a launch at once
        // must still find the launched window.
        startAndWait();
        const int rounds = 10;
        for (int round = 0; round < rounds; ++round) {
            QCOMPARE(ctl({"launch", "NEWS"}).status, 0);
            QCOMPARE(ctl({"close"}).status, 0);
            QCOMPARE(ctl({"launch", "WEATHER"}).status, 0);
            QCOMPARE(ctl({"close"}).status, 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_env->postedEvents().count("CVN YVKLAUNCHER_CSP_CLOSED"), 2 * rounds, 30000);
        QCOMPARE(ctl({"running-app"}).status, 3); // nothing left open
        QCOMPARE(ctl({"launch", "NEWS"}).status, 0); // and a later launch is no no-op
        QTRY_COMPARE_WITH_TIMEOUT(ctl({"running-app"}).out.trimmed(), QString("NEWS"), 20000);
    }

    void terminateClosesEveryWindowAndEndsWithZero()
    {
        startAndWait();
        ctl({"launch", "NEWS"});
        ctl({"launch", "CLOCK"});
        QTRY_VERIFY_WITH_TIMEOUT(m_launcher->output().count("Loaded:") >= 2, 20000);
        QCOMPARE(ctl({"--timeout", "60", "terminate"}).status, 0);
        QVERIFY(m_launcher->waitForExit(30000));
        QCOMPARE(m_launcher->exitCode(), 0);
        QCOMPARE(m_env->postedEvents().count("CVN YVKLAUNCHER_CSP_CLOSED"), 2);
    }

    void restoreRelaunchesTheCheckpoint()
    {
        startAndWait();
        QFile file(m_env->deviceRoot() + "/dev/shm/YVKLauncher.checkpoint");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("CLOCK^about:blank#restored");
        file.close();
        QCOMPARE(ctl({"apm", "notify", "GuardAskForRestore"}).status, 0);
        QTRY_COMPARE_WITH_TIMEOUT(ctl({"running-app"}).out.trimmed(), QString("CLOCK"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_env->postedEvents().contains("YVKLauncherMemoryMonitor NotifyGuardLoadingFinish"), 20000);
    }

    void namesAndUrlsOutsideAsciiArriveAsSent()
    {
        // Each page exists only under its UTF-8 name and marks the address once it has run.
        const QString opened = pageMarking(QString::fromUtf8("/é.html"), "opened");
        const QString reloaded = pageMarking(QString::fromUtf8("/ü 中.html"), "reloaded");
        const QString name = QString::fromUtf8("CAFÉ");
        startAndWait();
        QCOMPARE(ctl({"launch", name, opened}).status, 0);
        QTRY_COMPARE_WITH_TIMEOUT(checkpoint(), name + "^about:blank#opened", 20000);
        QCOMPARE(ctl({"running-app"}).out.trimmed(), name);
        QCOMPARE(ctl({"load-page", reloaded, "0"}).status, 0);
        QTRY_COMPARE_WITH_TIMEOUT(checkpoint(), name + "^about:blank#reloaded", 20000);
    }

    void refusesWhatItMustNotServe()
    {
        startAndWait();
        const QString socketPath = m_env->runtimeDir() + "/webappmgr.sock";
        QCOMPARE(replyStatus(rawExchange(socketPath, QByteArray("\x00\x00\x00\x03xyz", 7))), 1);
        QCOMPARE(replyStatus(rawExchange(socketPath, QByteArray("\x7f\xff\xff\xff", 4) + QByteArray(1024, 'x'))), 2);
        if (geteuid() == 0) {
            // Another user: its effective user is what the peer check sees; its file-system
            // user stays root so that only the peer check, not the directory, can refuse it.
            const QByteArray path = QFile::encodeName(socketPath);
            const pid_t child = fork();
            if (child == 0) {
                if (seteuid(65534) != 0)
                    _exit(3);
                setfsuid(0);
                char reply[64];
                const size_t length = rawExchange(path.constData(), "\x00\x00\x00\x01\x01", 5, reply, sizeof(reply));
                _exit(length >= 8 && reply[7] == 3 && reply[4] == 0 && reply[5] == 0 && reply[6] == 0 ? 0 : 4);
            }
            int status = 0;
            waitpid(child, &status, 0);
            QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, qPrintable(QString::number(status)));
        }
        QCOMPARE(ctl({"running-app"}).status, 3); // no window, but still serving
    }

    void noLauncherNoService()
    {
        const CtlResult result = ctl({"running-app"});
        QCOMPARE(result.status, 1);
        QVERIFY(!result.err.trimmed().isEmpty());
        QVERIFY(!result.err.trimmed().contains('\n'));
    }

private:
    void startAndWait()
    {
        m_launcher->start({});
        QVERIFY(m_launcher->waitForOutput("Create Manager Successfully"));
    }

    CtlResult ctl(const QStringList& args) const
    {
        return runYvkctl(m_env->runtimeDir(), args);
    }

    QString checkpoint() const
    {
        return readCheckpoint(m_env->deviceRoot());
    }

    // A file page under the device root that moves to "about:blank#mark"; its file URL.
    QString pageMarking(const QString& fileName, const char* mark) const
    {
        QFile page(m_env->deviceRoot() + fileName);
        if (!page.open(QIODevice::WriteOnly))
            return QString();
        page.write(QByteArray("<script>location.replace('about:blank#") + mark + "');</script>");
        return QUrl::fromLocalFile(page.fileName()).toString();
    }

    QScopedPointer<TestEnvironment> m_env;
    QScopedPointer<LauncherProcess> m_launcher;
};

QTEST_GUILESS_MAIN(tst_LauncherService)
#include "tst_launcher_service.moc"
