// The inspector of one browser window; it sits hidden under the view until the developer opens it.
#ifndef YVK_WEBINSPECTOR_H
#define YVK_WEBINSPECTOR_H

#include <QWebInspector>

class WebInspector : public QWebInspector {
    Q_OBJECT

public:
    explicit WebInspector(QWidget* parent = nullptr);

signals:
    void visibleChanged(bool nowVisible);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

#endif
