// Loads the preload list's pages once, invisibly, to warm the engine's caches after start-up.
#ifndef YVK_SILENTPRELOADER_H
#define YVK_SILENTPRELOADER_H

#include "manager/preloadlist.h"
#include "window/windowcontext.h"
#include "windowoptions.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVector>
#include <QWindow>

#include <functional>

class LauncherWindow;

// Main thread. One page at a time: each preloaded page's first layout starts the next load.
// The windows are never listed or counted by the manager, never seen, and are deleted a while
// after the last page has laid out. Preloading runs once: the cursor is never reset.
class SilentPreloader : public QObject {
    Q_OBJECT

public:
    // An application's options, as a launch reads them.
    using OptionsSource = std::function<WindowOptions(const QString& appName)>;
    // What a window of the manager's is handed: its keyboard and the settings' values.
    using ContextSource = std::function<WindowContext()>;

    static constexpr int kDeletionDelayMs = 20000;

    SilentPreloader(OptionsSource optionsOf, ContextSource contextOf, QObject* parent = nullptr);

    // Loads the first page 1 ms from now; an empty list starts nothing.
    void start(const PreloadList& list);
    // How long the windows outlive the last first layout (tests shorten it).
    void setDeletionDelay(int ms) { m_deletionDelayMs = ms; }
    // The preloaded windows that still exist.
    QList<LauncherWindow*> windows() const;

public slots:
    // Loads the next page, or once all are loaded arms the deletion of the windows.
    void doPreload();
    void destoryAllPreloads();
    // Loads nothing more and deletes the preloaded windows now (memory is short).
    void stop();

private:
    LauncherWindow* createWindow(const QString& appName, const QString& url);
    void onFocusWindowChanged(QWindow* focused);
    bool isPreloadWindow(const QWindow* window) const;

    OptionsSource m_optionsOf;
    ContextSource m_contextOf;
    PreloadList m_list;
    // Guarded: a page may close its own window (script, Exit key) before the deletion.
    QVector<QPointer<LauncherWindow>> m_preloadWindows;
    int m_deletionDelayMs;
    // The last window with the focus that is not a preloaded one.
    QPointer<QWindow> m_seenFocusWindow;
};

#endif
