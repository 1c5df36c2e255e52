// The launcher's application object: engine defaults and the command line.
#ifndef YVK_LAUNCHERAPPLICATION_H
#define YVK_LAUNCHERAPPLICATION_H

#include "shell/runawayscriptwatch.h"
#include "windowoptions.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>

// The base option record every application's options start from (filled by the command line
// and by the manager's global settings).
extern WindowOptions windowOptions;

class LauncherApplication : public QApplication {
    Q_OBJECT

public:
    LauncherApplication(int& argc, char** argv);
    ~LauncherApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    QStringList urls() const { return m_urls; }
    bool isPrintingMemoryStatistics() const { return m_memoryStatisticsTimer.isActive(); }

    // The usage line for a program name and the list of viewport update modes.
    static QString usageText(const QString& programName, const QStringList& updateModes);
    // The three byte counts of "-set-cache-capacity min,max,total" (megabytes); false when unusable.
    static bool cacheCapacitiesFromOption(const QString& value, int capacities[3]);

protected:
    using QApplication::timerEvent;

protected slots:
    // Prints the toolkit's memory statistics (every 5 s with -print-memory).
    void timerEvent();
    // Without an application named, the command line's pages open in developer windows, or
    // the robot walks the list of -r.
    void openDeveloperWindows();

private:
    void applyDefaultSettings();
    void handleUserOptions();
    void applyCacheCapacities(const QString& value);
    void setUrlsFromArguments(const QStringList& args);

    // First, so that it is destroyed last: notify() still runs for the events the other members
    // send while they are destroyed (the timer, a child of the application, reports its removal).
    RunawayScriptWatch m_runawayScripts;
    QStringList m_urls;
    QTimer m_memoryStatisticsTimer;
    bool m_robotMode = false;
    int m_robotTimeout = 0;
    int m_robotExtraTime = 0;
};

#endif
