/*
 * Wraps a network reply and stands in for it, rewriting the content type on the way. Headers and
 * attributes are copied at construction, whenever the source's metadata changes and once more at
 * the end, while the body is read from the source on demand. Most signals are passed straight on;
 * errors and the end first update this reply's own state. The source sits in a guarded pointer, so
 * the methods still answer after it is gone.
 */
#include "hbbtv/hbbtvcontenttypereply.h"

namespace {

// QNetworkReply cannot list the attributes it holds, so each one to pass on is named here; a
// source attribute outside this table is not copied.
const QNetworkRequest::Attribute kForwardedAttributes[] = {
    QNetworkRequest::HttpStatusCodeAttribute,
    QNetworkRequest::HttpReasonPhraseAttribute,
    QNetworkRequest::RedirectionTargetAttribute,
    QNetworkRequest::ConnectionEncryptedAttribute,
    QNetworkRequest::SourceIsFromCacheAttribute,
    QNetworkRequest::HttpPipeliningWasUsedAttribute,
    QNetworkRequest::Http2WasUsedAttribute,
    QNetworkRequest::OriginalContentLengthAttribute,
};

} // namespace

HbbtvContentTypeReply::HbbtvContentTypeReply(QNetworkReply* source)
    : QNetworkReply(source->parent())
    , m_source(source)
{
    setRequest(source->request());
    setUrl(source->url());
    setOperation(source->operation());
    // Opened by hand, because QIODevice::read() refuses a device that is not open for reading.
    setOpenMode(QIODevice::ReadOnly);
    copyMetaData();
    connect(source, &QNetworkReply::metaDataChanged, this, [this] {
        copyMetaData();
        emit metaDataChanged();
    });
    connect(source, &QNetworkReply::readyRead, this, &QNetworkReply::readyRead);
    connect(source, &QNetworkReply::downloadProgress, this, &QNetworkReply::downloadProgress);
    connect(source, &QNetworkReply::uploadProgress, this, &QNetworkReply::uploadProgress);
    connect(source, &QNetworkReply::encrypted, this, &QNetworkReply::encrypted);
    connect(source, &QNetworkReply::sslErrors, this, &QNetworkReply::sslErrors);
    connect(source, &QNetworkReply::redirected, this, &QNetworkReply::redirected);
    connect(source, &QNetworkReply::errorOccurred, this, &HbbtvContentTypeReply::onError);
    connect(source, &QNetworkReply::finished, this, &HbbtvContentTypeReply::onFinished);
    // The call is queued so that the creator has time to connect to finished() before it is
    // emitted.
    if (source->isFinished()) // a cached or local reply may be complete already
        QMetaObject::invokeMethod(this, &HbbtvContentTypeReply::onFinished, Qt::QueuedConnection);
}

// The source stays a child of its manager, which deletes every reply it still has at its own end;
// deleting it here as well would free it twice.
HbbtvContentTypeReply::~HbbtvContentTypeReply()
{
    // Deferred, because this destructor may run while the source is still emitting a signal.
    if (m_source)
        m_source->deleteLater();
}

QByteArray HbbtvContentTypeReply::renderedContentType(const QByteArray& contentType)
{
    const int semicolon = contentType.indexOf(';');
    // For "application/vnd.hbbtv.xhtml+xml; charset=utf-8" typeEnd is 31, so the result is
    // "application/xhtml+xml" plus "; charset=utf-8". Without a semicolon typeEnd is the full
    // length and nothing is appended.
    const int typeEnd = semicolon < 0 ? contentType.size() : semicolon;
    const QByteArray type = contentType.left(typeEnd).trimmed().toLower();
    if (type != "application/vnd.hbbtv.xhtml+xml" && type != "application/ce-html+xml")
        return contentType;
    return "application/xhtml+xml" + contentType.mid(typeEnd); // the parameters (charset) stay
}

void HbbtvContentTypeReply::copyMetaData()
{
    if (!m_source)
        return;
    for (const QNetworkReply::RawHeaderPair& header : m_source->rawHeaderPairs()) {
        const bool isContentType = header.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
        setRawHeader(header.first, isContentType ? renderedContentType(header.second) : header.second);
    }
    // The type is set through the parsed header too, so that header() and rawHeader() both name
    // the rendered type.
    const QVariant contentType = m_source->header(QNetworkRequest::ContentTypeHeader);
    if (contentType.isValid())
        setHeader(QNetworkRequest::ContentTypeHeader, renderedContentType(contentType.toByteArray()));
    for (QNetworkRequest::Attribute attribute : kForwardedAttributes) {
        const QVariant value = m_source->attribute(attribute);
        if (value.isValid())
            setAttribute(attribute, value);
    }
}

void HbbtvContentTypeReply::onError(QNetworkReply::NetworkError code)
{
    // Stored before the signal goes out, so a slot that asks for error() or errorString() finds
    // them set.
    setError(code, m_source ? m_source->errorString() : QString());
    emit errorOccurred(code);
}

void HbbtvContentTypeReply::onFinished()
{
    // Both the source's signal and the constructor's queued call can lead here; the later one
    // stops, so finished() is emitted once.
    if (isFinished())
        return;
    copyMetaData();
    // The state changes before the signal, so slots of finished() already see isFinished() as
    // true.
    setFinished(true);
    emit finished();
}

void HbbtvContentTypeReply::abort()
{
    // Nothing is marked as finished here: the end comes back through the source's signals to
    // onError() and onFinished().
    if (m_source)
        m_source->abort();
}

void HbbtvContentTypeReply::ignoreSslErrors()
{
    if (m_source)
        m_source->ignoreSslErrors();
}

void HbbtvContentTypeReply::ignoreSslErrorsImplementation(const QList<QSslError>& errors)
{
    if (m_source)
        m_source->ignoreSslErrors(errors);
}

qint64 HbbtvContentTypeReply::bytesAvailable() const
{
    // QIODevice may have moved bytes into this reply's own read buffer already; they count along
    // with those still waiting in the source.
    return QNetworkReply::bytesAvailable() + (m_source ? m_source->bytesAvailable() : 0);
}

qint64 HbbtvContentTypeReply::readData(char* data, qint64 maxSize)
{
    // Without the source no more bytes can come, so the reader is told that the stream has ended.
    if (!m_source)
        return -1;
    const qint64 read = m_source->read(data, maxSize);
    return read < 0 && isFinished() ? -1 : read;
}
