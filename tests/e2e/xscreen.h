// An X screen of the test's own (Xvfb, 1280 x 720) for end-to-end tests a viewer would run: keys
// typed on it as a remote would send them, and what it shows read back as pictures.
#ifndef YVK_XSCREEN_H
#define YVK_XSCREEN_H

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

class XScreen {
public:
    XScreen() = default;
    ~XScreen();

    // Starts Xvfb on a free display; false (with the reason in error()) when it did not start.
    bool start();
    QString display() const { return m_display; }
    QString error() const { return m_error; }

    // Runs an X client on the screen; true when it ends with status 0.
    bool run(const QString& program, const QStringList& args, QByteArray* out = nullptr) const;
    // What the screen shows now; a null image when it cannot be read.
    QImage picture(const QString& scratchFile) const;
    // Keys by their X names ("Right", "Return", "F1"), one at a time, as a viewer presses them.
    bool press(const QStringList& keys) const;
    // A visible window whose title matches the pattern is on the screen.
    bool windowMapped(const QString& titlePattern) const;

private:
    QProcess m_xvfb;
    QString m_display;
    QString m_error;
};

// Pixels of area within a small distance of colour (the screen is 24-bit, the page is smoothed).
int countColour(const QImage& image, const QRect& area, QRgb colour);

#endif
