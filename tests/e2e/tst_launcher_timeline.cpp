// The launch timeline: where the real launcher spent the time of a launch, read with yvkctl.
#include "e2ehelpers.h"
#include "launcherprocess.h"
#include "testenvironment.h"

#include <QTcpServer>
#include <QtTest>

namespace {

// Runs the launcher on a small local page, fetches the text of "yvkctl timeline" and turns it into
// a list of stages whose names and times the tests check. Each reading is a snapshot of a launch
// that may still be under way, so the tests poll, through waitForFinishedLoad or a QTRY macro,
// before they compare. The page, the settings that name it and the launcher are made anew for each
// test, in that order.
struct Stage {
    QString name;
    double ms = -1;
};

// "app NAME", then "STAGE MILLISECONDS" lines; the stage name may hold blanks.
QList<Stage> parseTimeline(const QString& text, QString* appName)
{
    QList<Stage> stages;
    // Skipping empty parts drops the piece after the last newline, which would otherwise become a
    // nameless stage.
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        // Without such a line the caller's appName keeps its old value.
        if (line.startsWith("app ")) {
            *appName = line.mid(4);
            continue;
        }
        // The last blank separates name and time: "window created 12.5" splits at index 14 into
        // "window created" and 12.5.
        const int blank = line.lastIndexOf(' ');
        stages.append(Stage{line.left(blank), line.mid(blank + 1).toDouble()});
    }
    return stages;
}

// Order and repeats are kept; expectInOrder relies on both.
QStringList namesOf(const QList<Stage>& stages)
{
    QStringList names;
    for (const Stage& stage : stages)
        names << stage.name;
    return names;
}

} // namespace

class tst_LauncherTimeline : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_pageDir.reset(new QTemporaryDir());
        QFile page(m_pageDir->filePath("page.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<!DOCTYPE html><html><body><h1>Timeline</h1><p>A page with text to lay out.</p>"
                   "<script>window.onload = function () { document.title = 'loaded'; };</script></body></html>");
        page.close();
        const QString url = QUrl::fromLocalFile(page.fileName()).toString();
        // Both applications share one file and differ only in the fragment; arg replaces both
        // occurrences of %1.
        m_env.reset(new TestEnvironment(QString("[SETTINGS]\n\n[NEWS]\nURL=%1#news\n\n[CLOCK]\nURL=%1#clock\n").arg(url)));
        m_launcher.reset(new LauncherProcess());
        useTestEnvironment(*m_launcher, *m_env);
    }

    void cleanup()
    {
        m_launcher.reset();
        m_env.reset();
        m_pageDir.reset();
    }

    void showsTheStagesOfTheStartApplicationAndOfALaunch()
    {
        QCOMPARE(ctl({"timeline"}).status, 1); // nothing serves yet
        m_launcher->start({"-app", "NEWS"});
        QVERIFY(m_launcher->waitForOutput("Create Manager Successfully"));
        QString app;
        QList<Stage> stages = waitForFinishedLoad(&app);
        QCOMPARE(app, QString("NEWS"));
        expectInOrder(stages, {"process started", "program loaded", "window created", "load started",
                               "first layout", "onload", "load finished"});

        QCOMPARE(ctl({"launch", "CLOCK"}).status, 0);
        // Until the timeline has switched to CLOCK, waitForFinishedLoad could return the finished
        // one of NEWS at once.
        QTRY_VERIFY_WITH_TIMEOUT(ctl({"timeline"}).out.startsWith("app CLOCK\n"), 20000);
        stages = waitForFinishedLoad(&app);
        QCOMPARE(app, QString("CLOCK"));
        expectInOrder(stages, {"command received", "window created", "load started", "first layout", "onload",
                               "load finished"});
        QCOMPARE(stages.first().name, QString("command received"));
        QCOMPARE(stages.first().ms, 0.0);

        // A later navigation of the window is not part of the launch.
        const int loaded = m_launcher->output().count("Loaded:");
        QCOMPARE(ctl({"load-page", "about:blank", "1"}).status, 0);
        // The unchanged timeline means something only after the second page has really loaded,
        // which one more "Loaded:" line shows.
        QTRY_VERIFY_WITH_TIMEOUT(m_launcher->output().count("Loaded:") > loaded, 20000);
        QCOMPARE(namesOf(parseTimeline(ctl({"timeline"}).out, &app)), namesOf(stages));
    }

    // A load that fails is marked so, and the log names the address and the engine's error.
    void marksAFailedLoadAndLogsWhy()
    {
        m_launcher->start({});
        QVERIFY(m_launcher->waitForOutput("Create Manager Successfully"));
        QTcpServer probe; // a port of 127.0.0.1 that nothing listens on
        probe.listen(QHostAddress::LocalHost);
        const QString url = QString("http://127.0.0.1:%1/gone").arg(probe.serverPort());
        // The port has to be read before this, as a closed server reports 0. Closing it is what
        // makes the connection refused.
        probe.close();
        QCOMPARE(ctl({"launch", "GONE", url}).status, 0);
        QTRY_VERIFY_WITH_TIMEOUT(ctl({"timeline"}).out.contains("load failed"), 20000);
        QString app;
        const QStringList names = namesOf(parseTimeline(ctl({"timeline"}).out, &app));
        QCOMPARE(names.last(), QString("load failed")); // the error page's layout may come before it
        QVERIFY2(names.contains("load started") && !names.contains("load finished"), qPrintable(names.join(", ")));
        QCOMPARE(app, QString("GONE"));
        // The 1 is QNetworkReply::ConnectionRefusedError.
        QVERIFY2(m_launcher->waitForOutput("Load failed: " + url + " (network error 1: Connection refused)"),
                 qPrintable(m_launcher->output()));
    }

private:
    // Empty when the load does not finish in time.
    QList<Stage> waitForFinishedLoad(QString* appName) const
    {
        // The loop body runs before the deadline is looked at, so there is at least one reading,
        // and appName holds the application of the latest one even when the time runs out.
        QDeadlineTimer deadline(20000);
        do {
            const QList<Stage> stages = parseTimeline(ctl({"timeline"}).out, appName);
            if (namesOf(stages).contains("load finished"))
                return stages;
            QTest::qWait(50);
        } while (!deadline.hasExpired());
        return {};
    }

    // Each stage once, times counted from the first and never going back.
    static void expectInOrder(const QList<Stage>& stages, const QStringList& expected)
    {
        const QStringList names = namesOf(stages);
        // Comparing sets finds missing and unexpected stages whatever their order, and an empty
        // list from a timed-out wait fails here.
        QCOMPARE(QSet<QString>(names.begin(), names.end()), QSet<QString>(expected.begin(), expected.end()));
        // A set hides repeats: "first layout" listed twice would pass the line above but make the
        // list one longer than expected.
        QCOMPARE(names.size(), expected.size());
        // Equal times are allowed, as neighbouring stages may fall on the same reading of the
        // clock.
        for (int i = 1; i < stages.size(); ++i)
            QVERIFY2(stages[i].ms >= stages[i - 1].ms, qPrintable(names.join(", ")));
        // Only window, load start and load end have a fixed order here; "first layout" and
        // "onload" may come either way round.
        QVERIFY2(names.indexOf("window created") < names.indexOf("load started"), qPrintable(names.join(", ")));
        QVERIFY2(names.indexOf("load started") < names.indexOf("load finished"), qPrintable(names.join(", ")));
    }

    CtlResult ctl(const QStringList& args) const
    {
        return runYvkctl(m_env->runtimeDir(), args);
    }

    // Members are destroyed in reverse order, so the launcher would go first here as well, as in
    // cleanup.
    QScopedPointer<QTemporaryDir> m_pageDir;
    QScopedPointer<TestEnvironment> m_env;
    QScopedPointer<LauncherProcess> m_launcher;
};

QTEST_GUILESS_MAIN(tst_LauncherTimeline)
#include "tst_launcher_timeline.moc"
