// The plain widget web view of a browser window.
#ifndef YVK_WEBVIEWTRADITIONAL_H
#define YVK_WEBVIEWTRADITIONAL_H

#include <QWebView>

class WebViewTraditional : public QWebView {
    Q_OBJECT

public:
    explicit WebViewTraditional(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

#endif
