// The shared cookie jar keeps persistent cookies in its file across jars, only when asked and
// only while disk storage is on, and outlives the managers it is lent to.
#include "browserservice/pavlovacookiejar.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
// Its path and host decide which cookies the tests see: one for shop.example.com or for
// .example.com matches.
const QUrl kShop(QStringLiteral("http://shop.example.com/cart"));

// Without an expiry date the cookie is a session cookie. The value follows from the name, so
// "kept" carries "v-kept". Domain and path stay unset, to be settled by the URL the cookie is
// stored under.
QNetworkCookie cookie(const QByteArray& name, const QDateTime& expires = QDateTime())
{
    QNetworkCookie made(name, "v-" + name);
    made.setExpirationDate(expires);
    return made;
}

QDateTime tomorrow()
{
    return QDateTime::currentDateTimeUtc().addDays(1);
}

// Sorted, so that comparisons do not depend on the order in which the jar returns its cookies.
QStringList namesFor(const QNetworkCookieJar& jar, const QUrl& url = kShop)
{
    QStringList names;
    for (const QNetworkCookie& held : jar.cookiesForUrl(url))
        names << QString::fromLatin1(held.name());
    names.sort();
    return names;
}

// A failing QVERIFY leaves only this helper: the test is marked as failed, but its caller carries
// on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Permission bits only. A file that cannot be examined gives -1, which equals no real mode.
int modeOf(const QString& path)
{
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
} // namespace

// The tests use two places: jars built without a directory resolve to the device root shared by
// the whole run, the others get a directory renewed before each test.
class PavlovaCookieJarTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void persistentCookiesReachTheNextJarThroughAnOwnerOnlyFile();
    void storedFileIsReadWithCare_data();
    void storedFileIsReadWithCare();
    void withDiskStorageOffNothingIsWritten();
    void resetForgetsMemoryAndRemoveAlsoTheFile();
    void anUnwritableDirectoryFailsTheSave();
    void manyRequestsInOneGoSaveOnceAndOnlyAChange();
    void sharedJarOutlivesTheManagersItIsLentTo();

private:
    QTemporaryDir m_deviceRoot;
    QScopedPointer<QTemporaryDir> m_cookieDir;
};

// Runs once before the tests, so the variable is set before the first jar works out its default
// path.
void PavlovaCookieJarTest::initTestCase()
{
    QVERIFY(m_deviceRoot.isValid());
    qputenv("YVK_DEVICE_ROOT", m_deviceRoot.path().toLocal8Bit());
}

// Replacing the pointer deletes the previous directory with its contents, so no cookie file passes
// from one test or data row to the next.
void PavlovaCookieJarTest::init()
{
    m_cookieDir.reset(new QTemporaryDir);
}

// Saves three cookies from one jar and reads them with a second: the two with an expiry date come
// back, the session cookie does not.
void PavlovaCookieJarTest::persistentCookiesReachTheNextJarThroughAnOwnerOnlyFile()
{
    PavlovaCookieJar jar;
    QCOMPARE(jar.cookieFilePath(), m_deviceRoot.path() + "/Customer/YVK/cookie/cookies");
    QVERIFY(jar.setCookiesFromUrl({cookie("kept", tomorrow()), cookie("session")}, kShop));
    QNetworkCookie wide = cookie("wide", tomorrow());
    // The leading dot makes this a domain cookie, which other.example.com must receive too, unlike
    // the host-only "kept".
    wide.setDomain(QStringLiteral(".example.com"));
    QVERIFY(jar.setCookiesFromUrl({wide}, kShop));
    QVERIFY(jar.saveToDisk());
    QCOMPARE(modeOf(jar.cookieFilePath()), 0600);

    const PavlovaCookieJar next;
    QCOMPARE(namesFor(next), QStringList({"kept", "wide"}));
    QCOMPARE(next.cookiesForUrl(kShop).first().value(), QByteArray("v-kept"));
    // Host-only stays host-only; the domain cookie still covers the whole domain.
    QCOMPARE(namesFor(next, QUrl("http://other.example.com/")), QStringList({"wide"}));
}

// Each row is a complete file content and the names a jar may take from it. Rows with a bad line
// put a good one after it, to show that reading goes on.
void PavlovaCookieJarTest::storedFileIsReadWithCare_data()
{
    const QByteArray header = "# YVK cookies 1\n";
    const QByteArray kept = "kept=1; expires=Fri, 01 Jan 2100 00:00:00 GMT; domain=shop.example.com; path=/\n";
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("stored cookie") << header + kept << QStringList{"kept"};
    QTest::newRow("expired cookie dropped")
        << header + "old=1; expires=Thu, 01 Jan 2004 00:00:00 GMT; domain=shop.example.com; path=/\n" + kept
        << QStringList{"kept"};
    QTest::newRow("session cookie dropped")
        << header + "s=1; domain=shop.example.com; path=/\n" + kept << QStringList{"kept"};
    // The length is given because the bytes include a zero, at which a plain C string would end.
    QTest::newRow("garbage lines skipped")
        << header + QByteArray("\xff\x00;;==\n", 7) + "=; expires=\n" + kept << QStringList{"kept"};
    // The same line loads in the first row, so it is the missing header alone that rejects the
    // file.
    QTest::newRow("no header: not ours") << kept << QStringList{};
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\x00\x00\xff", 11) << QStringList{};
    QTest::newRow("empty") << QByteArray() << QStringList{};
}

void PavlovaCookieJarTest::storedFileIsReadWithCare()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, names);
    // The file has to be in place before the jar is built, since the jar is queried with no
    // separate load step.
    writeFile(m_cookieDir->filePath("cookies"), content);
    const PavlovaCookieJar jar(m_cookieDir->path());
    QCOMPARE(namesFor(jar), names);
}

// Switching storage off blocks saving but not the jar itself: the cookie is still accepted and
// returned. Once storage is on again, the next save writes what was gathered meanwhile.
void PavlovaCookieJarTest::withDiskStorageOffNothingIsWritten()
{
    PavlovaCookieJar jar(m_cookieDir->path());
    jar.setDiskStorageEnabled(false);
    QVERIFY(jar.setCookiesFromUrl({cookie("kept", tomorrow())}, kShop));
    QVERIFY(!jar.saveToDisk());
    QVERIFY(!QFileInfo::exists(jar.cookieFilePath()));
    QCOMPARE(namesFor(jar), QStringList{"kept"});

    jar.setDiskStorageEnabled(true);
    QVERIFY(jar.saveToDisk());
    QCOMPARE(namesFor(PavlovaCookieJar(m_cookieDir->path())), QStringList{"kept"});
}

// Tells the two ways of forgetting apart: after reset() a new jar still finds "kept" in the file,
// while remove() deletes the file as well, even with disk storage off.
void PavlovaCookieJarTest::resetForgetsMemoryAndRemoveAlsoTheFile()
{
    PavlovaCookieJar jar(m_cookieDir->path());
    QVERIFY(jar.setCookiesFromUrl({cookie("kept", tomorrow())}, kShop));
    QVERIFY(jar.saveToDisk());

    jar.reset();
    QCOMPARE(namesFor(jar), QStringList{});
    QCOMPARE(namesFor(PavlovaCookieJar(m_cookieDir->path())), QStringList{"kept"});

    QVERIFY(jar.setCookiesFromUrl({cookie("again", tomorrow())}, kShop));
    jar.setDiskStorageEnabled(false);
    jar.remove();
    QCOMPARE(namesFor(jar), QStringList{});
    QVERIFY(!QFileInfo::exists(jar.cookieFilePath()));
}

void PavlovaCookieJarTest::anUnwritableDirectoryFailsTheSave()
{
    // A directory can never be created below a plain file, whatever rights the test runs with;
    // removing write permission would not stop root.
    const QString notADirectory = m_cookieDir->filePath("plain-file");
    writeFile(notADirectory, "x");
    PavlovaCookieJar jar(notADirectory + "/cookie");
    QVERIFY(jar.setCookiesFromUrl({cookie("kept", tomorrow())}, kShop));
    // Announced before the save because the message is expected: if it does not appear, the test
    // fails.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot save the cookies"));
    QVERIFY(!jar.saveToDisk());
    // A failed save must not cost the cookies held in memory.
    QCOMPARE(namesFor(jar), QStringList{"kept"});
}

// Follows saveSoon() through its cases: several requests before the event loop runs, a request
// with nothing new, and one after a deletion.
void PavlovaCookieJarTest::manyRequestsInOneGoSaveOnceAndOnlyAChange()
{
    PavlovaCookieJar jar(m_cookieDir->path());
    QVERIFY(jar.setCookiesFromUrl({cookie("kept", tomorrow())}, kShop));
    for (int window = 0; window < 3; ++window)
        jar.saveSoon();
    QVERIFY(!QFileInfo::exists(jar.cookieFilePath())); // not inside the caller's work
    // Polling runs the event loop, which lets the postponed save happen.
    QTRY_VERIFY(QFileInfo::exists(jar.cookieFilePath()));
    QCOMPARE(namesFor(PavlovaCookieJar(m_cookieDir->path())), QStringList{"kept"});

    // Nothing changed since: no write (the file removed behind its back stays removed).
    QFile::remove(jar.cookieFilePath());
    jar.saveSoon();
    // Gives a wrongly scheduled save the time to show itself.
    QTest::qWait(50);
    QVERIFY(!QFileInfo::exists(jar.cookieFilePath()));

    // A deletion by the site is a change, and so is forgetting everything.
    jar.setCookiesFromUrl({cookie("kept", QDateTime::currentDateTimeUtc().addDays(-1))}, kShop);
    // The expired cookie removed "kept", so the file is written again although no cookie is left;
    // a new jar then reads none from it.
    jar.saveSoon();
    QTRY_VERIFY(QFileInfo::exists(jar.cookieFilePath()));
    QCOMPARE(namesFor(PavlovaCookieJar(m_cookieDir->path())), QStringList{});
}

// A network manager takes over the jar it is given as its child and would delete it along with
// itself. The loop lends the jar three times and restores the parent each time.
void PavlovaCookieJarTest::sharedJarOutlivesTheManagersItIsLentTo()
{
    // A QPointer turns null when its object is deleted, so the check after each round detects a
    // lost jar.
    QPointer<PavlovaCookieJar> jar = getBrowserCookieJarInstance();
    QCOMPARE(getBrowserCookieJarInstance(), jar.data());
    QObject* const keeper = jar->parent();
    QVERIFY(keeper);
    // Starts from an empty jar, whatever it held or had read before.
    jar->remove();
    QVERIFY(jar->setCookiesFromUrl({cookie("kept", tomorrow())}, kShop));
    for (int round = 0; round < 3; ++round) {
        auto* manager = new QNetworkAccessManager;
        manager->setCookieJar(jar);
        // Must come before the manager is deleted; the manager goes on using the jar without being
        // its parent.
        jar->setParent(keeper);
        QCOMPARE(manager->cookieJar(), jar.data());
        delete manager;
        QVERIFY(jar);
    }
    QCOMPARE(namesFor(*jar), QStringList{"kept"});
}

QTEST_MAIN(PavlovaCookieJarTest)
#include "pavlovacookiejar_test.moc"
