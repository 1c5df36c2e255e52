/*
 * Reads an application's stored credential after checking that the frame asking for it shows the
 * application's configured origin. readFor() needs both a store path for the name and a matching
 * origin before it touches the storage. Both sides of the comparison go through originOf(), so
 * they are written the same way. Every failure gives the same empty string.
 */
#include "ext/applicationcredential.h"

#include "orlixsettings.h"
#include "securestorage/securestorage.h"
#include "settingsurls.h"

#include <QUrl>
#include <QVariant>
#include <QWebFrame>

#include <vector>

namespace {

const char kCredentialApp[] = "PANDORA";
const char kCredentialPath[] = "/Customer/pandora-credential";

int defaultPort(const QString& scheme)
{
    if (scheme == QLatin1String("http"))
        return 80;
    if (scheme == QLatin1String("https"))
        return 443;
    return -1;
}

} // namespace

ApplicationCredential::ApplicationCredential(const QString& appName)
    : m_appName(appName)
{
}

QString ApplicationCredential::readFor(const QWebFrame* frame) const
{
    const QString path = storePath(m_appName);
    if (path.isEmpty() || !isOwnPage(frame))
        return QString();
    return readStored(path);
}

QString ApplicationCredential::storePath(const QString& appName)
{
    // The name is compared with its case, whereas configuredOrigin() turns it to upper case for
    // the settings: "pandora" finds the section but has no store path.
    return appName == QLatin1String(kCredentialApp) ? QString::fromLatin1(kCredentialPath) : QString();
}

QString ApplicationCredential::configuredOrigin(const QString& appName)
{
    if (appName.isEmpty())
        return QString();
    const QVariant value =
        orlixSettings::getInstance()->getGroupConfig(appName.toUpper()).toHash().value(QStringLiteral("URL"));
    // An empty list gives an empty string here, and originOf() answers that with an empty origin.
    return originOf(QUrl(SettingsUrls::fromValue(value).value(0).trimmed()));
}

QString ApplicationCredential::originOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file"))
        return QStringLiteral("file://");
    if (defaultPort(scheme) < 0 || url.host().isEmpty())
        return QString();
    // The port is always written out, so an https URL without a port and one with :443 both end in
    // ":443" and compare equal, while :8443 differs.
    return QStringLiteral("%1://%2:%3").arg(scheme, url.host().toLower()).arg(url.port(defaultPort(scheme)));
}

bool ApplicationCredential::isOwnPage(const QWebFrame* frame) const
{
    if (!frame)
        return false;
    const QString own = configuredOrigin(m_appName);
    // Without the first test an application with no configured URL would match a page such as
    // about:blank, because both origins are empty.
    return !own.isEmpty() && originOf(frame->url()) == own;
}

QString ApplicationCredential::readStored(const QString& path) const
{
    const QByteArray name = path.toLocal8Bit();
    const int length = DDI_Get_SecureFileLength(name.constData());
    if (length <= 0)
        return QString();
    // The extra byte leaves room for the terminator when the read fills all length bytes.
    std::vector<char> buffer(size_t(length) + 1, '\0');
    const int got = DDI_Read_SecureFile(name.constData(), buffer.data(), length);
    if (got <= 0)
        return QString();
    buffer[size_t(got)] = '\0';
    return QString::fromLatin1(buffer.data()); // up to the first zero byte
}
