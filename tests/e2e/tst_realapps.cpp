// Public TV applications in the real launcher as a viewer meets them: on an X screen (Xvfb), keys
// typed there as a remote sends them (the demo's input plugin gives the PC keyboard the colour
// keys, Back and Exit), and what the screen shows. The applications are read from
// ../shared/realapps beside the checkout and never copied into the tree: the HbbTV Association's
// reference application, served by PHP's own server as an HbbTV 1.x page with its HbbTV type,
// and a TV maker's remote-control sample that shows the code of every key it receives.
#include "e2ehelpers.h"
#include "launcherprocess.h"
#include "testenvironment.h"
#include "xscreen.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Logs, for the test to read, each key the page receives and the code the key sample shows.
const char kKeyLog[] = R"(
['keydown', 'keyup'].forEach(function (type) {
  window.addEventListener(type, function (e) {
    console.log('page ' + type + ' ' + e.keyCode);
    setTimeout(function () {
      var shown = document.querySelector('span.key_code');
      if (shown && type === 'keyup') console.log('sample shows ' + shown.textContent);
    }, 0);
  }, true);
});
)";

// An HbbTV 1.x application of our own that leaves through its own code: Back ends it.
const char kLeavingApplication[] = R"(<?php
header('Content-Type: application/vnd.hbbtv.xhtml+xml; charset=utf-8');
echo "<?xml version='1.0' encoding='utf-8' ?>\n";
?>
<!DOCTYPE html PUBLIC '-//HbbTV//1.1.1//EN' 'http://www.hbbtv.org/dtd/HbbTV-1.1.1.dtd'>
<html xmlns='http://www.w3.org/1999/xhtml'><head><title>Leaving application</title>
<script type='text/javascript'>//<![CDATA[
function app() { return document.getElementById('appmgr').getOwnerApplication(document); }
window.onload = function () {
  app().privateData.keyset.setValue(app().privateData.keyset.NAVIGATION);
  app().show();
  document.addEventListener('keydown', function (e) {
    if (e.keyCode === KeyEvent.VK_BACK) app().destroyApplication();
  }, false);
};
//]]></script></head>
<body style='background: #10243e'><object id='appmgr' type='application/oipfApplicationManager'></object>
<h1 style='color: #ffd34d'>Press Back to leave</h1></body></html>
)";

// Polls condition until it holds or the time is up.
bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer waiting;
    waiting.start();
    while (!condition()) {
        if (waiting.elapsed() > timeoutMs)
            return false;
        QTest::qWait(200);
    }
    return true;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator entries(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString source = entries.next();
        const QString target = to + source.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

// Pictures of the screen differ in more than a few pixels.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return -1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            differing += lineA[x] != lineB[x];
    }
    return differing;
}

} // namespace

class tst_RealApps : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void keySampleShowsTheCodesTvApplicationsUse_data();
    void keySampleShowsTheCodesTvApplicationsUse();
    void referenceApplicationStartsAsAnHbbtvPageAndTakesTheKeys();
    void hbbtvApplicationLeavesThroughDestroyApplication();

private:
    bool launch(const QString& app, const QString& url);
    bool waitUntilClosed(const QString& app);
    QImage screen() { return m_screen.picture(m_env->deviceRoot() + "/screen.png"); }
    QString runningApp() { return runYvkctl(m_env->runtimeDir(), {"running-app"}).out.trimmed(); }
    int outputCount(const QString& text) { return m_launcher->output().count(text); }
    // The launcher's latest lines, for a failure's message.
    QString recentOutput() { return m_launcher->output().right(3000); }

    QScopedPointer<TestEnvironment> m_env;
    QScopedPointer<LauncherProcess> m_launcher;
    XScreen m_screen;
    QTemporaryDir m_served;
    QProcess m_php;
    QString m_origin;
    QString m_realApps;
};

void tst_RealApps::initTestCase()
{
    m_realApps = qEnvironmentVariable("YVK_SOURCE_DIR") + "/../shared/realapps";
    if (!QFileInfo::exists(m_realApps + "/hbbtv-reference-app/src/catalogue/index.php"))
        QSKIP("the public applications are not beside this checkout (../shared/realapps)");
    QVERIFY2(!QStandardPaths::findExecutable("php").isEmpty(), "scripts/install-deps.sh installs php-cli");
    QVERIFY2(m_screen.start(), qPrintable(m_screen.error()));

    // The reference application wants its catalogue's configuration beside it: a copy of the tree.
    const QString src = m_served.path() + "/src";
    QVERIFY(copyTree(m_realApps + "/hbbtv-reference-app/src", src));
    QVERIFY(QFile::copy(src + "/catalogue/config-template.json", src + "/catalogue/config.json"));
    QFile leaving(src + "/leaving.php");
    QVERIFY(leaving.open(QIODevice::WriteOnly) && leaving.write(kLeavingApplication) > 0);
    leaving.close();
    const quint16 port = freePort();
    m_origin = QString("http://127.0.0.1:%1").arg(port);
    m_php.setProcessChannelMode(QProcess::MergedChannels);
    m_php.start("php", {"-S", QString("127.0.0.1:%1").arg(port), "-t", src});
    QVERIFY(m_php.waitForStarted());

    m_env.reset(new TestEnvironment("[SETTINGS]\n")); // rewritten below, once the device root is known
    const QString keyLog = m_env->writeDeviceFile("/applications/YVK/keylog.js", kKeyLog);
    // The reference application picks its HbbTV 1.5 profile, the XHTML one, by this user agent.
    QFile settings(m_env->settingsPath());
    QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write(QString("[SETTINGS]\nUSER_SCRIPT_PATH=%1\n\n"
                           "[REFAPP]\nENABLE_HBBTV=1\nEXIT_KEY_CLOSE_WINDOW=1\nUSER_SCRIPT=1\n"
                           "USER_AGENT=Mozilla/5.0 (X11; Linux x86_64) HbbTV/1.2.1 (;YVK;Desktop;1.0;1.0;)\n\n"
                           "[LEAVING]\nENABLE_HBBTV=1\nUSER_SCRIPT=1\n\n"
                           "[KEYSAMPLE]\nEXIT_KEY_CLOSE_WINDOW=1\nUSER_SCRIPT=1\n")
                       .arg(keyLog)
                       .toUtf8());
    settings.close();

    m_launcher.reset(new LauncherProcess());
    useTestEnvironment(*m_launcher, *m_env);
    QProcessEnvironment& environment = m_launcher->environment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", m_screen.display());
    environment.insert("QT_PLUGIN_PATH", qEnvironmentVariable("YVK_BINARY_DIR") + "/plugins");
    environment.insert("QT_QPA_GENERIC_PLUGINS", "yvkexitkey");
    m_launcher->start({});
    // The service answers (with no application running yet: status 3).
    QTRY_VERIFY_WITH_TIMEOUT(QList<int>({0, 3}).contains(runYvkctl(m_env->runtimeDir(), {"running-app"}).status), 30000);
}

void tst_RealApps::cleanupTestCase()
{
    if (m_launcher)
        runYvkctl(m_env->runtimeDir(), {"--timeout", "30", "terminate"});
    m_launcher.reset();
    m_php.terminate();
    m_php.waitForFinished(10000);
}

bool tst_RealApps::launch(const QString& app, const QString& url)
{
    const CtlResult launched = runYvkctl(m_env->runtimeDir(), {"launch", app, url});
    if (launched.status != 0) {
        qWarning("yvkctl launch: status %d, %s", launched.status, qPrintable(launched.err));
        return false;
    }
    return m_launcher->waitForOutput("Loaded: " + url, 30000)
        && waitFor([this, app] { return runningApp() == app; }, 15000);
}

bool tst_RealApps::waitUntilClosed(const QString& app)
{
    return waitFor([this, app] { return runningApp() != app; }, 15000);
}

void tst_RealApps::keySampleShowsTheCodesTvApplicationsUse_data()
{
    QTest::addColumn<QString>("key"); // as X names it
    QTest::addColumn<int>("code");
    QTest::newRow("red (F1)") << "F1" << 403;
    QTest::newRow("green (F2)") << "F2" << 404;
    QTest::newRow("yellow (F3)") << "F3" << 405;
    QTest::newRow("blue (F4)") << "F4" << 406;
    QTest::newRow("Back (BackSpace)") << "BackSpace" << 461;
    QTest::newRow("play") << "XF86AudioPlay" << 415;
    // Pause is left out here: the X server's own key map has no key for it, and what xdotool
    // makes up for it arrives with Shift and as Play on release. tst_tvkeycodes covers it.
    QTest::newRow("stop") << "XF86AudioStop" << 413;
    QTest::newRow("fast-forward") << "XF86AudioForward" << 417;
    QTest::newRow("rewind") << "XF86AudioRewind" << 412;
    QTest::newRow("down") << "Down" << 40;
    QTest::newRow("digit") << "7" << 55;
}

void tst_RealApps::keySampleShowsTheCodesTvApplicationsUse()
{
    QFETCH(QString, key);
    QFETCH(int, code);
    const QString url = "file://" + QDir(m_realApps).canonicalPath() + "/remote-keys-sample/index.html";
    if (runningApp() != "KEYSAMPLE")
        QVERIFY2(launch("KEYSAMPLE", url), qPrintable(m_launcher->output()));
    const QString shown = QString("sample shows %1\n").arg(code);
    const int before = outputCount(shown);
    QVERIFY(m_screen.press({key}));
    QVERIFY2(waitFor([&] { return outputCount(shown) == before + 1; }, 10000), qPrintable(recentOutput()));
    QTest::qWait(300);
    QCOMPARE(outputCount(shown), before + 1); // once: no key arrives twice
    QVERIFY(outputCount(QString("page keydown %1\n").arg(code)) > 0);
}

void tst_RealApps::referenceApplicationStartsAsAnHbbtvPageAndTakesTheKeys()
{
    if (runningApp() == "KEYSAMPLE") {
        QVERIFY(m_screen.press({"Escape"}));
        QVERIFY(waitUntilClosed("KEYSAMPLE"));
    }
    const QString url = m_origin + "/catalogue/index.php";
    QVERIFY2(launch("REFAPP", url), qPrintable(m_launcher->output()));
    QVERIFY2(!m_launcher->output().contains("Load failed: " + url), qPrintable(m_launcher->output()));
    QVERIFY(waitFor([this] { return runYvkctl(m_env->runtimeDir(), {"timeline"}).out.contains("load finished"); }, 10000));
    // Its catalogue comes from its server after the page's load: the screen fills and settles.
    QImage settled = screen();
    QVERIFY(waitFor(
        [this, &settled] {
            const QImage now = screen();
            const bool still = differingPixels(settled, now) == 0;
            settled = now;
            return still && countColour(now, QRect(0, 0, 1280, 720), qRgb(255, 255, 255)) < 900000;
        },
        30000));

    // Right moves the catalogue's focus: the screen changes.
    QVERIFY(m_screen.press({"Right"}));
    QTRY_VERIFY_WITH_TIMEOUT(differingPixels(settled, screen()) > 200, 10000);
    QVERIFY(outputCount("page keydown 39\n") > 0);

    // Blue opens its debug screen: the key arrives with the application's code and it reacts.
    const QImage beforeBlue = screen();
    QVERIFY(m_screen.press({"F4"}));
    QTRY_VERIFY_WITH_TIMEOUT(outputCount("page keydown 406\n") > 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(differingPixels(beforeBlue, screen()) > 200, 10000);
    QVERIFY(m_screen.press({"F4", "BackSpace", "F1", "Return"}));
    QTRY_VERIFY_WITH_TIMEOUT(outputCount("page keydown 461\n") > 0 && outputCount("page keydown 403\n") > 0, 10000);

    // Exit ends it, and the middleware finds nothing left to close.
    QVERIFY(m_screen.press({"Escape"}));
    QVERIFY(waitUntilClosed("REFAPP"));
}

void tst_RealApps::hbbtvApplicationLeavesThroughDestroyApplication()
{
    const QString url = m_origin + "/leaving.php";
    QVERIFY2(launch("LEAVING", url), qPrintable(m_launcher->output()));
    QTRY_VERIFY_WITH_TIMEOUT(countColour(screen(), QRect(0, 0, 1280, 720), qRgb(0x10, 0x24, 0x3e)) > 500000, 15000);
    // Its keyset holds navigation only: the red key never reaches it.
    const int reds = outputCount("page keydown 403\n");
    const int downs = outputCount("page keydown 40\n");
    QVERIFY(m_screen.press({"F1", "Down"}));
    QTRY_VERIFY_WITH_TIMEOUT(outputCount("page keydown 40\n") > downs, 10000);
    QCOMPARE(outputCount("page keydown 403\n"), reds);
    QCOMPARE(runningApp(), QString("LEAVING"));
    QVERIFY(m_screen.press({"BackSpace"}));
    QVERIFY(waitUntilClosed("LEAVING"));
    QVERIFY(readCheckpoint(m_env->deviceRoot()).isEmpty());
}

QTEST_GUILESS_MAIN(tst_RealApps)
#include "tst_realapps.moc"
