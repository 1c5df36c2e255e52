// The web item that a graphics-based view shows in its scene.
#ifndef YVK_GRAPHICSWEBVIEW_H
#define YVK_GRAPHICSWEBVIEW_H

#include <QGraphicsWebView>

class GraphicsWebView : public QGraphicsWebView {
    Q_OBJECT

public:
    explicit GraphicsWebView(QGraphicsItem* parent = nullptr);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
};

#endif
