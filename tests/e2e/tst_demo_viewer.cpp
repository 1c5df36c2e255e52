// The bundled demo as the viewer uses it: the real launcher on an X screen (Xvfb) with the demo's
// settings, keys typed on that screen, and what the screen shows read back from screenshots.
#include "e2ehelpers.h"
#include "launcherprocess.h"
#include "testenvironment.h"
#include "xscreen.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

const QRgb kFocusYellow = qRgb(0xff, 0xd3, 0x4d); // the portal's focus frame
const QRgb kFieldWhite = qRgb(0xf2, 0xf6, 0xfb);  // the form's text fields

// Where the portal draws its tiles: four to a row, 258 x 212 pixels with 24 between them.
QRect portalTile(int index)
{
    const int column = index % 4;
    const int row = index / 4;
    return QRect(80 + column * 282, 140 + row * 236, 258, 212).adjusted(-12, -12, 12, 12);
}

const QRect kScreen(0, 0, 1280, 720);

} // namespace

class tst_DemoViewer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void formFromThePortalTypedWithTheKeyboardAndBackWithExit();
    void videoTakesExitItselfThenReturnsToThePortal();
    void hbbtvGuideOpensInAWindowThatTakesTheKeys();
    void everyOtherTileOpensItsApplicationAndExitReturns_data();
    void everyOtherTileOpensItsApplicationAndExitReturns();

private:
    QImage screen();
    void press(const QStringList& keys);
    bool portalFocusesTile(int index);
    bool screenMoves();
    bool portalWindowMapped();
    QString runningApp();
    int outputCount(const QString& text);
    void moveToTile(int index);

    QScopedPointer<TestEnvironment> m_env;
    QScopedPointer<LauncherProcess> m_launcher;
    XScreen m_screen;
    QProcess m_slowServer;
    QString m_slowServerPort;
    int m_tile = 0; // the portal's focused tile
    QString m_pages;
};

void tst_DemoViewer::initTestCase()
{
    QVERIFY2(m_screen.start(), qPrintable(m_screen.error()));

    m_env.reset(new TestEnvironment());
    const QString source = qEnvironmentVariable("YVK_SOURCE_DIR");
    const QString portFile = m_env->runtimeDir() + "/slowserver.port";
    m_slowServer.start("python3", {source + "/demo/slowserver.py", "--directory",
                                   m_env->deviceRoot() + "/applications/YVK/demo/apps", "--port-file", portFile});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(portFile), 20000);
    QFile port(portFile);
    QVERIFY(port.open(QIODevice::ReadOnly));
    m_slowServerPort = QString::fromLatin1(port.readAll()).trimmed();

    QProcess setup;
    setup.start("bash", {source + "/scripts/demo-setup.sh", m_env->deviceRoot(), m_slowServerPort});
    QVERIFY(setup.waitForFinished(30000));
    QCOMPARE(setup.exitCode(), 0);
    m_pages = "file://" + m_env->deviceRoot() + "/applications/YVK/demo/";

    m_launcher.reset(new LauncherProcess());
    useTestEnvironment(*m_launcher, *m_env);
    QProcessEnvironment& environment = m_launcher->environment();
    environment.remove("YVK_SETTING"); // the settings the demo installed on the set's path
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", m_screen.display());
    // The demo's input plugin turns Escape into the remote's Exit key.
    environment.insert("QT_PLUGIN_PATH", qEnvironmentVariable("YVK_BINARY_DIR") + "/plugins");
    environment.insert("QT_QPA_GENERIC_PLUGINS", "yvkexitkey");
    environment.insert("WEB_RESOLUTION_WIDTH", "1280"); // the screen, as scripts/demo-common.sh says
    environment.insert("WEB_RESOLUTION_HEIGHT", "720");
    m_launcher->start({"-app", "WEBPORTAL"});
    QVERIFY2(m_launcher->waitForOutput("Loaded: " + m_pages + "portal.html"), qPrintable(m_launcher->output()));
    // Silently preloaded windows go 20 s after their first layout; without a compositing
    // window manager their zero opacity may not hide them before that.
    QTRY_VERIFY_WITH_TIMEOUT(portalFocusesTile(0), 60000);
    QVERIFY(portalWindowMapped());
}

void tst_DemoViewer::cleanupTestCase()
{
    if (m_launcher)
        runYvkctl(m_env->runtimeDir(), {"--timeout", "30", "terminate"});
    m_launcher.reset();
    m_slowServer.terminate();
    m_slowServer.waitForFinished(10000);
}

QImage tst_DemoViewer::screen()
{
    return m_screen.picture(m_env->deviceRoot() + "/screen.png");
}

void tst_DemoViewer::press(const QStringList& keys)
{
    QVERIFY(m_screen.press(keys));
}

// The portal is on screen with its focus frame on that tile and on no other.
bool tst_DemoViewer::portalFocusesTile(int index)
{
    const QImage image = screen();
    if (image.isNull())
        return false;
    for (int tile = 0; tile < 7; ++tile) {
        const bool framed = countColour(image, portalTile(tile), kFocusYellow) > 1500;
        if (framed != (tile == index))
            return false;
    }
    return countColour(image, kScreen, kFieldWhite) < 50000;
}

// Two pictures a moment apart differ: the video plays.
bool tst_DemoViewer::screenMoves()
{
    const QImage before = screen();
    QTest::qWait(500);
    const QImage after = screen();
    return !before.isNull() && !after.isNull() && before != after;
}

// The portal's window (titled after its page) is on the screen, not merely covered.
bool tst_DemoViewer::portalWindowMapped()
{
    return m_screen.windowMapped("^YVK demo");
}

// The portal moves its focus one tile on with Right, one back with Left.
void tst_DemoViewer::moveToTile(int index)
{
    for (; m_tile < index; ++m_tile)
        press({"Right"});
    for (; m_tile > index; --m_tile)
        press({"Left"});
    QTRY_VERIFY_WITH_TIMEOUT(portalFocusesTile(index), 10000);
}

QString tst_DemoViewer::runningApp()
{
    return runYvkctl(m_env->runtimeDir(), {"running-app"}).out.trimmed();
}

int tst_DemoViewer::outputCount(const QString& text)
{
    return m_launcher->output().count(text);
}

void tst_DemoViewer::formFromThePortalTypedWithTheKeyboardAndBackWithExit()
{
    press({"Right"});
    QTRY_VERIFY_WITH_TIMEOUT(portalFocusesTile(1), 10000);
    press({"Left"});
    QTRY_VERIFY_WITH_TIMEOUT(portalFocusesTile(0), 10000);
    const int portalShows = outputCount("Loaded: " + m_pages + "portal.html\n");

    press({"Return"});
    QVERIFY2(m_launcher->waitForOutput("Loaded: " + m_pages + "apps/form.html"), qPrintable(m_launcher->output()));
    QVERIFY(m_launcher->waitForOutput("Loaded: " + m_pages + "portal.html?visible=false"));
    QTRY_COMPARE_WITH_TIMEOUT(runningApp(), QString("FORM"), 10000);
    // The form's three fields fill the screen, the portal's tiles are gone.
    QTRY_VERIFY_WITH_TIMEOUT(countColour(screen(), kScreen, kFieldWhite) > 100000, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!portalWindowMapped(), 10000); // it hid itself for "visible=false"

    // OK on the name field opens the on-screen keyboard: "h" and "i" from its rows, then its OK;
    // the form, sent with its Send button, carries the text in its address.
    press({"Return"});
    QTest::qWait(1000); // the keyboard page shows itself
    // Exit with the keyboard open closes the keyboard, not the form: OK opens it again below,
    // and the keys after it would type other letters into a keyboard still open.
    press({"Escape"});
    QTest::qWait(1000);
    QVERIFY(m_screen.windowMapped("^Sign up"));
    QCOMPARE(outputCount("Loaded: " + m_pages + "portal.html\n"), portalShows);
    QCOMPARE(runningApp(), QString("FORM"));
    press({"Return"});
    QTest::qWait(1000);
    press({"Down", "Down", "Right", "Right", "Right", "Right", "Right", "Return"});
    press({"Up", "Right", "Right", "Return"});
    press({"Up", "Up", "Return"});
    press({"Down", "Down", "Down", "Return"});
    QVERIFY2(m_launcher->waitForOutput("Loaded: " + m_pages + "apps/form.html?name=hi&"), qPrintable(m_launcher->output()));
    // The keyboard has closed: the form is the application on screen again, for the middleware too.
    QCOMPARE(runningApp(), QString("FORM"));

    press({"Escape"}); // the demo's Exit key
    QTRY_COMPARE_WITH_TIMEOUT(outputCount("Loaded: " + m_pages + "portal.html\n"), portalShows + 1, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(portalFocusesTile(0), 15000);
    QVERIFY(portalWindowMapped());
    QTRY_COMPARE_WITH_TIMEOUT(runningApp(), QString("WEBPORTAL"), 10000);
}

void tst_DemoViewer::videoTakesExitItselfThenReturnsToThePortal()
{
    press({"Right", "Right"});
    QTRY_VERIFY_WITH_TIMEOUT(portalFocusesTile(2), 10000);
    m_tile = 2;
    const int portalShows = outputCount("Loaded: " + m_pages + "portal.html\n");
    press({"Return"});
    QVERIFY(m_launcher->waitForOutput("Loaded: " + m_pages + "apps/video.html"));
    QTRY_COMPARE_WITH_TIMEOUT(runningApp(), QString("VIDEO"), 10000);

    QTRY_VERIFY_WITH_TIMEOUT(screenMoves(), 10000);

    // The first Exit reaches the page, which pauses and asks; the window stays.
    press({"Escape"});
    QTRY_VERIFY_WITH_TIMEOUT(!screenMoves(), 10000);
    QCOMPARE(runningApp(), QString("VIDEO"));
    QCOMPARE(outputCount("Loaded: " + m_pages + "portal.html\n"), portalShows);

    // The second one: the page closes its window and the portal comes back where it was.
    press({"Escape"});
    QTRY_COMPARE_WITH_TIMEOUT(outputCount("Loaded: " + m_pages + "portal.html\n"), portalShows + 1, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(portalFocusesTile(2), 15000);
}

// The HbbTV page opens its guide with window.open: the new window is in front and takes the
// remote's keys (its own button closes it), then Exit on the page goes back to the portal.
void tst_DemoViewer::hbbtvGuideOpensInAWindowThatTakesTheKeys()
{
    moveToTile(4);
    const int portalShows = outputCount("Loaded: " + m_pages + "portal.html\n");
    press({"Return"});
    QTRY_COMPARE_WITH_TIMEOUT(runningApp(), QString("HBBTV"), 15000);
    QVERIFY(m_launcher->waitForOutput("Loaded: " + m_pages + "apps/hbbtv.html\n", 20000));
    press({"Return"}); // the red button
    // Its title shows before its script has focused the button: the load's end comes after.
    QVERIFY(m_launcher->waitForOutput("Loaded: " + m_pages + "apps/hbbtv-guide.html\n", 20000));
    QTRY_VERIFY_WITH_TIMEOUT(m_screen.windowMapped("^Programme guide"), 15000);
    press({"Return"}); // the guide's own "Close the guide"
    QTRY_VERIFY_WITH_TIMEOUT(!m_screen.windowMapped("^Programme guide"), 15000);
    press({"Escape"});
    QTRY_COMPARE_WITH_TIMEOUT(outputCount("Loaded: " + m_pages + "portal.html\n"), portalShows + 1, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(portalFocusesTile(4), 15000);
}

void tst_DemoViewer::everyOtherTileOpensItsApplicationAndExitReturns_data()
{
    QTest::addColumn<int>("tile");
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("page"); // relative to the demo's pages, or the slow server's URL
    QTest::newRow("notes") << 1 << "NOTES" << "apps/notes.html";
    QTest::newRow("clock") << 3 << "CLOCK" << "apps/clock.html";
    QTest::newRow("hbbtv") << 4 << "HBBTV" << "apps/hbbtv.html";
    QTest::newRow("slow page, served 3 s late") << 5 << "SLOW" << "http://127.0.0.1:%1/slow.html?delay=3";
    // The dead link is left out: its name lookup would leave 127.0.0.1.
}

void tst_DemoViewer::everyOtherTileOpensItsApplicationAndExitReturns()
{
    QFETCH(int, tile);
    QFETCH(QString, app);
    QFETCH(QString, page);
    moveToTile(tile);
    const int portalShows = outputCount("Loaded: " + m_pages + "portal.html\n");
    press({"Return"});
    QTRY_COMPARE_WITH_TIMEOUT(runningApp(), app, 15000);
    const QString url = page.startsWith("http") ? page.arg(m_slowServerPort) : m_pages + page;
    QVERIFY2(m_launcher->waitForOutput("Loaded: " + url + "\n", 20000), qPrintable(m_launcher->output()));
    press({"Escape"});
    QTRY_COMPARE_WITH_TIMEOUT(outputCount("Loaded: " + m_pages + "portal.html\n"), portalShows + 1, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(portalFocusesTile(tile), 15000);
}

QTEST_GUILESS_MAIN(tst_DemoViewer)
#include "tst_demo_viewer.moc"
