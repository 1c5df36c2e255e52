// The zoom of a developer window: steps through fixed levels and, on a graphics view with the
// tiled backing store, scales the web item in an animation instead of re-laying out the page.
#ifndef YVK_ZOOMCONTROLLER_H
#define YVK_ZOOMCONTROLLER_H

#include <QList>
#include <QObject>

class LauncherWindow;
class QPropertyAnimation;

class ZoomController : public QObject {
    Q_OBJECT

public:
    explicit ZoomController(LauncherWindow* window);
    ~ZoomController() override;

    int zoomPercent() const { return m_zoomPercent; }
    // 30 ... 300 percent, shared by every window.
    static const QList<int>& zoomLevels();

public slots:
    void zoomIn();
    void zoomOut();
    void resetZoom();
    void zoomAnimationFinished();

private:
    void applyZoom();
    void animateItemScale();

    LauncherWindow* m_window;
    int m_zoomPercent;
    QPropertyAnimation* m_zoomAnimator;
};

#endif
