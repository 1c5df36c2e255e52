// The top-level window in which one web application runs.
#ifndef YVK_LAUNCHERWINDOW_H
#define YVK_LAUNCHERWINDOW_H

#include "windowoptions.h"

#include <QMainWindow>

class QGraphicsScene;
class QWebPage;
class QWebView;

class LauncherWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit LauncherWindow(QWebPage* page = nullptr, WindowOptions* options = nullptr,
                            QGraphicsScene* scene = nullptr, QWidget* parent = nullptr);
    ~LauncherWindow() override;

    QWidget* getView() const;
    QWebPage* page() const;
    const WindowOptions& windowOptions() const { return m_windowOptions; }
    QString appName() const { return m_windowOptions.appName; }
    QStringList urls() const { return m_windowOptions.urls; }
    bool isHbbtvPage() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void emitClosePage(bool forceCloseByLauncher);
    void closePage(bool forceCloseByLauncher);

signals:
    void onClose(void* window);
    void invokeClosePage(bool forceCloseByLauncher);
    void windowClosed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWebView* m_view;
    WindowOptions m_windowOptions;
};

#endif
