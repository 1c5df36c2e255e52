/*
 * Prepares each request on its way out and holds the settings that decide how. createRequest()
 * works on a copy, adding language, cache and priority, then the client certificate, and for the
 * local host a Referer and a session. The setters and toggles only change members or the cache,
 * which createRequest() reads each time, so they must be called before the requests they are meant
 * for. The helpers at the top read the locale, key files, secure storage and cache quota.
 */
#include "page/orlixnetwork.h"

#include "orlixsettings.h"
#include "settingnumber.h"
#include "securestorage/securestorage.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkConfigurationManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QNetworkSession>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QStandardPaths>
#include <QVariantHash>
#include <QWebFrame>

#include <limits>
#include <optional>

namespace {

const qint64 kBytesPerMebibyte = 1024 * 1024;

// "de_DE" is sent as "de-de,en,*": English is the fallback of every other language.
QByteArray acceptLanguage()
{
    const QString tag = QLocale().name().replace(QLatin1Char('_'), QLatin1Char('-')).toLower();
    // English gets no second entry: "en_US" becomes "en-us,*".
    const QString format = tag.startsWith(QLatin1String("en")) ? QStringLiteral("%1,*")
                                                               : QStringLiteral("%1,en,*");
    return format.arg(tag).toLatin1();
}

bool isLocalHost(const QString& host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || host == QLatin1String("127.0.0.1");
}

std::optional<QByteArray> readWholeFile(const QString& path)
{
    // No value means the path is empty or cannot be opened; an empty file still gives a value, an
    // empty array.
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// The stored bytes up to the first zero; empty when secure storage has nothing under path.
QString passPhraseFromSecureStorage(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // The length is asked first to size the buffer; zero or less means there is nothing to read.
    const int length = DDI_Get_SecureFileLength(name.constData());
    if (length <= 0)
        return QString();
    QByteArray content(length, '\0');
    const int got = DDI_Read_SecureFile(name.constData(), content.data(), length);
    if (got <= 0)
        return QString();
    // Fewer bytes may arrive than announced, so the zero is searched for only in what was read.
    // Sixteen bytes starting "abc" and a zero give "abc".
    content.truncate(got);
    const int zero = content.indexOf('\0');
    if (zero >= 0)
        content.truncate(zero);
    return QString::fromLatin1(content);
}

QString resolvePassPhrase(const QString& passPhrase)
{
    // The file's existence only selects the source; its content comes from secure storage. If
    // nothing is stored there, the result is empty and not the path itself.
    if (!passPhrase.isEmpty() && QFileInfo(passPhrase).isFile())
        return passPhraseFromSecureStorage(passPhrase);
    return passPhrase;
}

// DISK_CACHE_QUOTA in bytes, formed in 64 bits so that quotas of 4 GiB and more stay intact.
std::optional<qint64> diskCacheQuotaInBytes()
{
    quint64 mebibytes = 0;
    if (!SettingNumber::read(orlixSettings::getInstance()->getSettings().toHash(), "SETTINGS", "DISK_CACHE_QUOTA",
                             std::numeric_limits<uint>::max(), &mebibytes))
        return std::nullopt;
    // 4096 MiB gives 4294967296 bytes, one more than an unsigned 32-bit number holds.
    return qint64(mebibytes) * kBytesPerMebibyte;
}

QNetworkDiskCache* newDiskCache()
{
    auto* cache = new QNetworkDiskCache;
    cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    // Without a readable quota the cache keeps Qt's default maximum size.
    if (const std::optional<qint64> quota = diskCacheQuotaInBytes())
        cache->setMaximumCacheSize(*quota);
    return cache;
}

} // namespace

orlixNetwork::orlixNetwork(QObject* parent)
    : NetworkAccessManager(parent)
{
    connect(this, &QNetworkAccessManager::sslErrors, this, &orlixNetwork::handleSslErrors);
}

orlixNetwork::~orlixNetwork() = default;

QNetworkReply* orlixNetwork::createRequest(Operation operation, const QNetworkRequest& request,
                                           QIODevice* outgoingData)
{
    // The caller's request is const and stays unchanged. The checks below read that original, so
    // they see the Referer it came with and not one set here.
    QNetworkRequest prepared(request);
    prepared.setRawHeader("Accept-Language", acceptLanguage());
    if (diskCacheEnabled) {
        // PreferCache takes a cached answer even when it is stale and goes to the network only
        // when there is none.
        prepared.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        prepared.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
    }
    prepared.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, true);
    prepared.setPriority(QNetworkRequest::HighPriority);
    // Language, cache and priority are set in either case. As keepsRequestAsGiven() requires that
    // there is neither a client configuration nor an infinite session, all it can hold back is the
    // local-host Referer.
    if (!keepsRequestAsGiven(request)) {
        if (m_pSslConfiguration)
            prepared.setSslConfiguration(*m_pSslConfiguration);
        if (isLocalHost(request.url().host()))
            prepareLocalHostRequest(prepared, request);
    }
    return NetworkAccessManager::createRequest(operation, prepared, outgoingData);
}

bool orlixNetwork::keepsRequestAsGiven(const QNetworkRequest& request) const
{
    return !infiniteSession && !m_pSslConfiguration && request.hasRawHeader("Referer");
}

void orlixNetwork::prepareLocalHostRequest(QNetworkRequest& prepared, const QNetworkRequest& request)
{
    if (forceReferer) {
        // The Referer becomes the URL of the frame that asked, replacing an existing one. A
        // request that did not come from a frame keeps what it has.
        if (auto* frame = qobject_cast<QWebFrame*>(request.originatingObject()))
            prepared.setRawHeader("Referer", frame->url().toEncoded());
    }
    if (infiniteSession)
        openNeverClosingSession();
}

// Sessions are made on the manager's configuration and live until the manager goes.
void orlixNetwork::openNeverClosingSession()
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    if (!configuration().isValid())
        setConfiguration(QNetworkConfigurationManager().defaultConfiguration());
    auto* session = new QNetworkSession(configuration(), this);
    session->setSessionProperty(QStringLiteral("AutoCloseSessionTimeout"), -1);
    QT_WARNING_POP
}

void orlixNetwork::setSslConfiguration(QString cert, QString key, QString passPhrase)
{
    // Starting from the default configuration keeps its other TLS settings, such as the CA
    // certificates.
    auto configuration = std::make_unique<QSslConfiguration>(QSslConfiguration::defaultConfiguration());
    // Key and certificate are read independently: if one file cannot be read, the other is still
    // applied.
    if (const std::optional<QByteArray> pem = readWholeFile(key)) {
        configuration->setPrivateKey(QSslKey(*pem, QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey,
                                             resolvePassPhrase(passPhrase).toLatin1()));
    }
    if (const std::optional<QByteArray> pem = readWholeFile(cert))
        configuration->setLocalCertificate(QSslCertificate(*pem, QSsl::Pem));
    // Swapped in once complete. Requests already created carry their own copy and are not
    // affected.
    m_pSslConfiguration = std::move(configuration);
}

void orlixNetwork::setSslConfiguration(QString cert, QString key)
{
    setSslConfiguration(cert, key, QString());
}

void orlixNetwork::setEnableDiskCache(bool enable)
{
    diskCacheEnabled = enable;
    // Enabling again builds a new cache object on the same directory and reads the quota anew.
    setCache(enable ? newDiskCache() : nullptr); // the manager owns the cache and drops the old one
}

void orlixNetwork::handleSslErrors(QNetworkReply*, const QList<QSslError>& errors)
{
    for (const QSslError& error : errors)
        qDebug() << "ssl error:" << int(error.error());
}

void orlixNetwork::toggleForceReferer(bool enable)
{
    forceReferer = enable;
}

void orlixNetwork::toggleInfiniteSession(bool enable)
{
    infiniteSession = enable;
}
