// The see-through hole for pages shown in a graphics view.
#ifndef YVK_ORLIXGRAHICSWIDGET_H
#define YVK_ORLIXGRAHICSWIDGET_H

#include <QGraphicsWidget>

class orlixGrahicsWidget : public QGraphicsWidget {
    Q_OBJECT

public:
    orlixGrahicsWidget(QGraphicsItem* parent, Qt::WindowFlags flags);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

#endif
