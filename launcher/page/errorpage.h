// The launcher's own page for failed loads and load time-outs.
#ifndef YVK_ERRORPAGE_H
#define YVK_ERRORPAGE_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

class ErrorPage {
public:
    // The message of a network error code; empty for codes the table does not hold.
    static QString message(int code);

    // "Type D, Code C..." as shown at the foot of the page, for an error of a domain
    // (0 network, 1 HTTP, 2 engine) at a failed URL; sslErrorCode is shown for SSL failures.
    static QString description(int domain, int code, const QUrl& failedUrl, int sslErrorCode);

    // The page with %1 to %7 filled in one pass, every value HTML-escaped.
    static QString fromTemplate(const QStringList& values);

    // The values of a failed load and of a load time-out.
    static QStringList failedLoadValues(const QUrl& failedUrl, const QString& description);
    static QStringList timeoutValues(const QUrl& url);

    // The installed page of a language ("error_page/eng.html" and its kin, relative to the
    // working directory): the language is the set's three-letter code.
    static QString languageFile(const QString& languageCode);
    // The base URL installed pages are shown with.
    static QUrl installedPageBaseUrl();

    static QString escapeHtml(const QString& text);
    static QString encodedUrl(const QUrl& url);
};

#endif
