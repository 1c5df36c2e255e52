// The page of the keyboard view: the launcher's network access manager, a user agent without
// the HbbTV token, and every console line in the log.
#ifndef YVK_SIMPLEWEBPAGE_H
#define YVK_SIMPLEWEBPAGE_H

#include <QWebPage>

class SimpleWebPage : public QWebPage {
    Q_OBJECT

public:
    explicit SimpleWebPage(QObject* parent = nullptr);

protected:
    QString userAgentForUrl(const QUrl& url) const override;
    void javaScriptConsoleMessage(const QString& message, int lineNumber, const QString& sourceID) override;
};

#endif
