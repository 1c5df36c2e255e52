/*
 * Builds a throwaway set of keys and certificates by running openssl, then reads them back as Qt
 * objects. generate() must succeed before the readers are of use, since they look for its output
 * in the temporary directory. The files vanish with the object that owns the directory.
 */
#include "testcertificates.h"

#include <QFile>
#include <QProcess>

const char TestCertificates::kPassPhrase[] = "s3cret-phrase";

namespace {
const QString kDays = QStringLiteral("2");
const QString kLocalNames = QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1");

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

bool TestCertificates::generate()
{
    const QString lock = QStringLiteral("pass:") + QString::fromLatin1(kPassPhrase);
    // The && chain stops at the first failure, leaving that step's message in m_error. The order
    // matters: ca.key and ca.pem must exist before they can sign the server and client requests.
    return m_dir.isValid()
        && writeFile("server.ext", kLocalNames.toLatin1() + "\n")
        && writeFile("client.ext", "extendedKeyUsage=clientAuth\n")
        && openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path("ca.key"),
                    "-out", path("ca.pem"), "-days", kDays, "-subj", "/CN=yvk-test-ca"})
        && openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", path("server.key"),
                    "-out", path("server.csr"), "-subj", "/CN=localhost"})
        && openssl({"x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"), "-CAkey",
                    path("ca.key"), "-CAcreateserial", "-out", path("server.pem"), "-days", kDays,
                    "-extfile", path("server.ext")})
        && openssl({"genrsa", "-traditional", "-aes256", "-passout", lock, "-out", path("client.key"), "2048"})
        && openssl({"req", "-new", "-key", path("client.key"), "-passin", lock, "-out",
                    path("client.csr"), "-subj", "/CN=yvk-client"})
        && openssl({"x509", "-req", "-in", path("client.csr"), "-CA", path("ca.pem"), "-CAkey",
                    path("ca.key"), "-CAcreateserial", "-out", path("client.pem"), "-days", kDays,
                    "-extfile", path("client.ext")})
        && openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path("self.key"),
                    "-out", path("self.pem"), "-days", kDays, "-subj", "/CN=localhost",
                    "-addext", kLocalNames});
}

QString TestCertificates::path(const QString& name) const
{
    return m_dir.filePath(name);
}

QSslCertificate TestCertificates::certificate(const QString& name) const
{
    // An unreadable file gives empty bytes and so a null certificate, not an error.
    return QSslCertificate(readFile(path(name)), QSsl::Pem);
}

QSslKey TestCertificates::unlockedKey(const QString& name) const
{
    // No pass phrase is passed, so this suits server.key and self.key; the locked client.key would
    // give a null key.
    return QSslKey(readFile(path(name)), QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
}

bool TestCertificates::openssl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    // Also false when openssl cannot be started; the error text then names the subcommand but has
    // no output to quote.
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0)
        return true;
    m_error = QStringLiteral("openssl %1 failed: %2")
                  .arg(arguments.first(), QString::fromLocal8Bit(process.readAllStandardError()));
    return false;
}

bool TestCertificates::writeFile(const QString& name, const QByteArray& content)
{
    QFile file(path(name));
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
