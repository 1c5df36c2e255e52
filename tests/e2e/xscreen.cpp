/*
 * Starts a private Xvfb server and drives it through short-lived client processes. start() must
 * succeed first, because it fills m_display, which run() hands to each client as DISPLAY. Key
 * presses, window searches and screenshots all go through run(), so they block the caller until
 * the client ends or times out. countColour() then examines the pictures taken.
 */
#include "xscreen.h"

#include "testenvironment.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

XScreen::~XScreen()
{
    m_xvfb.terminate();
    m_xvfb.waitForFinished(10000);
}

bool XScreen::start()
{
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            m_error = QString("%1 is missing: scripts/install-deps.sh installs it").arg(tool);
            return false;
        }
    }
    // A free display of its own: Xvfb names the number it took.
    m_xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x720x24", "-nolisten", "tcp"});
    if (!m_xvfb.waitForStarted()) {
        m_error = "Xvfb did not start";
        return false;
    }
    QElapsedTimer waiting;
    waiting.start();
    // Ends on a full line, after about 20 seconds, or when Xvfb exits. Without a line, readLine()
    // gives nothing and m_display is just ":", whose size of 1 counts as failure below.
    while (!m_xvfb.canReadLine() && waiting.elapsed() < 20000 && m_xvfb.state() == QProcess::Running)
        m_xvfb.waitForReadyRead(100);
    m_display = ":" + QString::fromLatin1(m_xvfb.readLine()).trimmed();
    if (m_display.size() < 2)
        m_error = "Xvfb named no display";
    return m_display.size() > 1;
}

bool XScreen::run(const QString& program, const QStringList& args, QByteArray* out) const
{
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", m_display);
    client.setProcessEnvironment(environment);
    client.start(program, args);
    // A client still running after 20 seconds counts as failed. Output is handed over even on
    // failure, so callers check the result first.
    const bool done = client.waitForFinished(20000) && client.exitStatus() == QProcess::NormalExit
        && client.exitCode() == 0;
    if (out)
        *out = client.readAllStandardOutput();
    return done;
}

QImage XScreen::picture(const QString& scratchFile) const
{
    if (!run(builtProgram("tools/yvkshot"), {scratchFile}))
        return QImage();
    return QImage(scratchFile).convertToFormat(QImage::Format_RGB32);
}

bool XScreen::press(const QStringList& keys) const
{
    for (const QString& key : keys) {
        if (!run("xdotool", {"key", key}))
            return false;
        QTest::qWait(300);
    }
    return true;
}

bool XScreen::windowMapped(const QString& titlePattern) const
{
    QByteArray windows;
    return run("xdotool", {"search", "--onlyvisible", "--name", titlePattern}, &windows)
        && !windows.trimmed().isEmpty();
}

int countColour(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    // Clipping keeps the scan line reads within the image; an empty overlap or null image counts
    // 0.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        // Whole lines at a time: per-pixel reads made each look at the screen take seconds under emulation.
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // Needs 32-bit pixels, which picture() ensures by converting to RGB32.
            const QRgb pixel = line[x];
            // The three channel differences are summed: 8 off in each gives 24 and matches, 25 off
            // in one does not.
            if (qAbs(qRed(pixel) - qRed(colour)) + qAbs(qGreen(pixel) - qGreen(colour))
                    + qAbs(qBlue(pixel) - qBlue(colour)) <= 24)
                ++count;
        }
    }
    return count;
}
