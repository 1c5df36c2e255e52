// The bundled demo as the viewer uses it: the real launcher on an X screen (Xvfb) with the demo's
// settings, keys typed on that screen, and what the screen shows read back from screenshots.
#include "e2ehelpers.h"
#include "launcherprocess.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

const QRgb kFocusYellow = qRgb(0xff, 0xd3, 0x4d); // the portal's focus frame
const QRgb kFieldWhite = qRgb(0xf2, 0xf6, 0xfb);  // the form's text fields

// Pixels of area within a small distance of colour (the screen is 24-bit, the page is smoothed).
int countColour(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAbs(qRed(pixel) - qRed(colour)) + qAbs(qGreen(pixel) - qGreen(colour))
                    + qAbs(qBlue(pixel) - qBlue(colour)) <= 24)
                ++count;
        }
    }
    return count;
}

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

private:
    QImage screen();
    void press(const QStringList& keys);
    bool portalFocusesTile(int index);
    bool screenMoves();
    QString runningApp();
    int outputCount(const QString& text);

    QScopedPointer<TestEnvironment> m_env;
    QScopedPointer<LauncherProcess> m_launcher;
    QProcess m_xvfb;
    QString m_display;
    QString m_pages;
};

void tst_DemoViewer::initTestCase()
{
    for (const char* tool : {"Xvfb", "xdotool"})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), "scripts/install-deps.sh installs it");
    // A free display of its own: Xvfb names the number it took.
    m_xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x720x24", "-nolisten", "tcp"});
    QVERIFY(m_xvfb.waitForStarted());
    QElapsedTimer waiting;
    waiting.start();
    while (!m_xvfb.canReadLine() && waiting.elapsed() < 20000 && m_xvfb.state() == QProcess::Running)
        m_xvfb.waitForReadyRead(100);
    m_display = ":" + QString::fromLatin1(m_xvfb.readLine()).trimmed();
    QVERIFY2(m_display.size() > 1, "Xvfb did not start");

    m_env.reset(new TestEnvironment());
    QProcess setup;
    setup.start("bash", {qEnvironmentVariable("YVK_SOURCE_DIR") + "/scripts/demo-setup.sh", m_env->deviceRoot(), "9"});
    QVERIFY(setup.waitForFinished(30000));
    QCOMPARE(setup.exitCode(), 0);
    m_pages = "file://" + m_env->deviceRoot() + "/applications/YVK/demo/";

    m_launcher.reset(new LauncherProcess());
    useTestEnvironment(*m_launcher, *m_env);
    QProcessEnvironment& environment = m_launcher->environment();
    environment.remove("YVK_SETTING"); // the settings the demo installed on the set's path
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", m_display);
    // The demo's input plugin turns Escape into the remote's Exit key.
    environment.insert("QT_PLUGIN_PATH", qEnvironmentVariable("YVK_BINARY_DIR") + "/plugins");
    environment.insert("QT_QPA_GENERIC_PLUGINS", "yvkexitkey");
    m_launcher->start({"-app", "WEBPORTAL"});
    QVERIFY2(m_launcher->waitForOutput("Loaded: " + m_pages + "portal.html"), qPrintable(m_launcher->output()));
    // Silently preloaded windows go 20 s after their first layout; without a compositing
    // window manager their zero opacity may not hide them before that.
    QTRY_VERIFY_WITH_TIMEOUT(portalFocusesTile(0), 60000);
}

void tst_DemoViewer::cleanupTestCase()
{
    if (m_launcher)
        runYvkctl(m_env->runtimeDir(), {"--timeout", "30", "terminate"});
    m_launcher.reset();
    m_xvfb.terminate();
    m_xvfb.waitForFinished(10000);
}

QImage tst_DemoViewer::screen()
{
    const QString file = m_env->deviceRoot() + "/screen.png";
    QProcess shot;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", m_display);
    shot.setProcessEnvironment(environment);
    shot.start(builtProgram("tools/yvkshot"), {file});
    if (!shot.waitForFinished(20000) || shot.exitCode() != 0)
        return QImage();
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

void tst_DemoViewer::press(const QStringList& keys)
{
    for (const QString& key : keys) {
        QProcess xdotool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", m_display);
        xdotool.setProcessEnvironment(environment);
        xdotool.start("xdotool", {"key", key});
        QVERIFY(xdotool.waitForFinished(10000));
        QCOMPARE(xdotool.exitCode(), 0);
        QTest::qWait(300); // one key at a time, as a viewer presses them
    }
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

    // OK on the name field opens the on-screen keyboard: "h" and "i" from its rows, then its OK;
    // the form, sent with its Send button, carries the text in its address.
    press({"Return"});
    QTest::qWait(1000); // the keyboard page shows itself
    press({"Down", "Down", "Right", "Right", "Right", "Right", "Right", "Return"});
    press({"Up", "Right", "Right", "Return"});
    press({"Up", "Up", "Return"});
    press({"Down", "Down", "Down", "Return"});
    QVERIFY2(m_launcher->waitForOutput("Loaded: " + m_pages + "apps/form.html?name=hi&"), qPrintable(m_launcher->output()));

    press({"Escape"}); // the demo's Exit key
    QTRY_COMPARE_WITH_TIMEOUT(outputCount("Loaded: " + m_pages + "portal.html\n"), portalShows + 1, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(portalFocusesTile(0), 15000);
    QVERIFY(runningApp() != "FORM");
}

void tst_DemoViewer::videoTakesExitItselfThenReturnsToThePortal()
{
    press({"Right", "Right"});
    QTRY_VERIFY_WITH_TIMEOUT(portalFocusesTile(2), 10000);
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

QTEST_GUILESS_MAIN(tst_DemoViewer)
#include "tst_demo_viewer.moc"
