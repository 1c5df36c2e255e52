// The page class the platform's web engine gives HbbTV applications. On a stock engine it is
// an ordinary QWebPage, with the same virtual interface and signals.
#ifndef YVK_QWEBAPPLICATION_H
#define YVK_QWEBAPPLICATION_H

#include <QWebPage>

class QWebApplication : public QWebPage
{
    Q_OBJECT
public:
    explicit QWebApplication(QObject* parent = nullptr);
};

#endif
