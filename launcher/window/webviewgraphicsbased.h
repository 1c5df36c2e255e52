// A graphics view that shows one web item in its own scene: it can follow the page's contents size,
// measure its frame rate, flip the page and show it on a transparent background.
#ifndef YVK_WEBVIEWGRAPHICSBASED_H
#define YVK_WEBVIEWGRAPHICSBASED_H

#include "window/fpstimer.h"

#include <QGraphicsView>
#include <QTime>

class GraphicsWebView;
class QStateMachine;
class QTimer;
class QWebPage;

class WebViewGraphicsBased : public QGraphicsView {
    Q_OBJECT
    Q_PROPERTY(qreal yRotation READ yRotation WRITE setYRotation)

public:
    explicit WebViewGraphicsBased(QWidget* parent);

    void setPage(QWebPage* page);
    void setResizesToContents(bool on);
    void setFrameRateMeasurementEnabled(bool on);

    GraphicsWebView* graphicsWebView() const { return m_item; }

    qreal yRotation() const { return m_yRotation; }
    void setYRotation(qreal angle);

public slots:
    void updateFrameRate();
    void animatedFlip();
    void animatedYFlip();
    void contentsSizeChanged(const QSize& size);
    void scrollRequested(int dx, int dy);

signals:
    void currentFPSUpdated(int fps);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QStateMachine* buildYFlipMachine();
    void fitItemToView();

    GraphicsWebView* m_item;
    QTime m_lastConsultTime;
    QTimer* m_updateTimer;
    bool m_measureFps;
    qreal m_yRotation;
    bool m_resizesToContents;
    QStateMachine* m_machine;
    FpsTimer m_fpsTimer;
};

#endif
