// A short line of text in front of everything, for what the viewer must learn of at once (an
// application the launcher had to close).
#ifndef YVK_VIEWERNOTICE_H
#define YVK_VIEWERNOTICE_H

#include <QString>

class QWidget;

class ViewerNotice {
public:
    static constexpr int kDefaultShownMs = 6000;

    // Main thread. Replaces a notice still shown; it never takes the keys from the windows.
    static void show(const QString& text, int shownMs = kDefaultShownMs);
    // The notice shown now, or null.
    static QWidget* current();
};

#endif
