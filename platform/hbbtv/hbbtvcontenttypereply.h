// A reply whose HbbTV document types ("application/vnd.hbbtv.xhtml+xml", CE-HTML's
// "application/ce-html+xml") read as XHTML, the type the engine renders: broadcasters serve
// their applications with them, and the stock engine would treat such a document as a download.
// Everything else of the reply (status, headers, body, errors, redirects) passes unchanged.
#ifndef YVK_HBBTVCONTENTTYPEREPLY_H
#define YVK_HBBTVCONTENTTYPEREPLY_H

#include <QNetworkReply>
#include <QPointer>

class HbbtvContentTypeReply : public QNetworkReply {
    Q_OBJECT

public:
    // Deletes source when it goes.
    explicit HbbtvContentTypeReply(QNetworkReply* source);
    ~HbbtvContentTypeReply() override;

    // The type the engine is given for a document served with contentType.
    static QByteArray renderedContentType(const QByteArray& contentType);

    void abort() override;
    void ignoreSslErrors() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    void ignoreSslErrorsImplementation(const QList<QSslError>& errors) override;

private:
    void copyMetaData();
    void onError(QNetworkReply::NetworkError code);
    void onFinished();

    QPointer<QNetworkReply> m_source;
};

#endif
