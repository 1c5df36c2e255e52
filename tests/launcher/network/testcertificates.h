// Certificates made by the openssl command for TLS tests, in a temporary directory: a CA, a
// server and a client certificate it issued, and a self-signed server certificate that nobody
// trusts. The client's RSA key is locked with kPassPhrase.
#ifndef YVK_TESTS_TESTCERTIFICATES_H
#define YVK_TESTS_TESTCERTIFICATES_H

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

class TestCertificates {
public:
    static const char kPassPhrase[];

    // Runs openssl; false (with errorText()) when any step fails.
    bool generate();
    QString errorText() const { return m_error; }

    // A file of the set by name: "ca.pem", "server.pem", "server.key", "client.pem",
    // "client.key", "self.pem", "self.key".
    QString path(const QString& name) const;
    QSslCertificate certificate(const QString& name) const;
    QSslKey unlockedKey(const QString& name) const;

private:
    bool openssl(const QStringList& arguments);
    bool writeFile(const QString& name, const QByteArray& content);

    QTemporaryDir m_dir;
    QString m_error;
};

#endif
