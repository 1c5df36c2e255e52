// What a developer starts from the command line without naming an application: the given pages,
// each in a developer window, or the URL-list robot walking a list file unattended. The process
// ends when the last of these windows closes, or when the robot has walked its list.
#ifndef YVK_DEVELOPERSESSION_H
#define YVK_DEVELOPERSESSION_H

#include <QList>
#include <QStringList>

class LauncherWindow;
class WindowOptions;

class DeveloperSession {
public:
    // One developer window per URL, shown and loading.
    static QList<LauncherWindow*> openUrls(const WindowOptions& base, const QStringList& urls);
    // A developer window whose main frame walks the list; an unreadable list ends the process
    // with status 1, a walked list with status 0.
    static LauncherWindow* runRobot(const WindowOptions& base, const QString& listFile, int timeoutSeconds,
                                    int extraTimeSeconds);

private:
    static LauncherWindow* openWindow(const WindowOptions& base);
};

#endif
