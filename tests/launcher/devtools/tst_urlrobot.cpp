// The URL-list robot as a developer runs it: YVKLauncher -r LIST walks the pages of a local
// server one after another and ends by itself.
#include "httptestserver.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct RobotRun {
    int exitCode = -1;
    QStringList progressLines; // "Loading ..." lines on standard output, in order
    QByteArray standardError;
};

} // namespace

class tst_UrlRobot : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env.reset(new TestEnvironment());
        m_server.setResponder([this](const HttpRequest& request) {
            m_requests.append({QString::fromLatin1(request.target), m_clock.elapsed()});
            if (request.target == "/hang")
                return QByteArray(); // never answers
            if (request.target == "/two")
                // The iframe starts 100 ms after the main load has finished.
                return HttpTestServer::htmlResponse(
                    "<body onload=\"setTimeout(function() { var f = document.createElement('iframe');"
                    " f.src = '/frame'; document.body.appendChild(f); }, 100)\">two</body>");
            return HttpTestServer::htmlResponse("<body>" + request.target + "</body>");
        });
        QVERIFY(m_server.start());
        m_clock.start();
    }

    void init() { m_requests.clear(); }

    // Three pages, an empty line and an invalid entry: three numbered lines in list order, each
    // page once the previous one (iframe included) has settled; then the program ends with 0.
    void walksTheListInOrder()
    {
        const RobotRun run = runRobot({url("/one"), "", url("/two"), "http://exa mple/", url("/three")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.progressLines, QStringList({"Loading " + url("/one") + " ......1",
                                                 "Loading " + url("/two") + " ......2",
                                                 "Loading " + url("/three") + " ......3"}));
        // The iframe that started after the main load of /two was waited for.
        QVERIFY2(requestIndex("/frame") != -1, "the iframe was never requested");
        QVERIFY(requestIndex("/frame") < requestIndex("/three"));
    }

    void extraTimeDelaysTheNextPage()
    {
        const RobotRun run = runRobot({url("/one"), url("/three")}, {"-robot-extra-time", "2"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.progressLines.size(), 2);
        QVERIFY(requestTime("/three") - requestTime("/one") >= 2000);
    }

    void timeoutLeavesAPageThatNeverFinishes()
    {
        const RobotRun run = runRobot({url("/hang"), url("/one")}, {"-robot-timeout", "1"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.progressLines, QStringList({"Loading " + url("/hang") + " ......1",
                                                 "Loading " + url("/one") + " ......2"}));
    }

    // A list that exists but cannot be read is an error, not a finished walk.
    void unreadableListFails()
    {
        QTemporaryDir dir;
        const RobotRun run = runProgram({"-r", dir.path()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.standardError.contains("Can't open list file"), run.standardError.constData());
    }

private:
    QString url(const QString& path) const { return m_server.url(path).toString(); }

    int requestIndex(const QString& path) const
    {
        for (int i = 0; i < m_requests.size(); ++i)
            if (m_requests.at(i).first == path)
                return i;
        return -1;
    }

    qint64 requestTime(const QString& path) const
    {
        const int index = requestIndex(path);
        return index == -1 ? -1 : m_requests.at(index).second;
    }

    RobotRun runRobot(const QStringList& entries, const QStringList& extraArguments = {})
    {
        QTemporaryDir dir;
        QFile list(dir.filePath("list.txt"));
        if (!list.open(QIODevice::WriteOnly | QIODevice::Text))
            return {};
        list.write(entries.join('\n').toUtf8() + "\n");
        list.close();
        return runProgram(QStringList{"-r", list.fileName()} + extraArguments);
    }

    // The server answers in this process, so the program is waited for without blocking it.
    RobotRun runProgram(const QStringList& arguments)
    {
        QProcess process;
        process.start(builtProgram("launcher/YVKLauncher"), arguments);
        RobotRun run;
        if (!process.waitForStarted(10000))
            return run;
        QElapsedTimer waited;
        waited.start();
        while (process.state() != QProcess::NotRunning && waited.elapsed() < 60000)
            QTest::qWait(50);
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
            return run;
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n'))
            if (line.startsWith("Loading "))
                run.progressLines.append(line);
        run.standardError = process.readAllStandardError();
        return run;
    }

    QScopedPointer<TestEnvironment> m_env;
    HttpTestServer m_server;
    QElapsedTimer m_clock;
    QList<QPair<QString, qint64>> m_requests;
};

QTEST_MAIN(tst_UrlRobot)
#include "tst_urlrobot.moc"
