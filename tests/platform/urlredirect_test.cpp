// The engine-wide redirect: found through the dynamic linker by its symbol name, and honoured
// by the managers the browser-service library hands out, so a load of the source shows the
// destination.
#include "browserservice/networkaccessmanagerfactory.h"
#include "toolkit/urlredirecttable.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebFrame>
#include <QWebPage>

#include <dlfcn.h>

namespace {
using AddUrlToRedirect = void (*)(const QString&, const QString&);

// Finds the function as a program without the header would, by its mangled name among the
// libraries already loaded. Null if it is not there.
AddUrlToRedirect lookUpRedirectFunction()
{
    // Discards any older error, so that the message shown on failure belongs to this lookup.
    dlerror();
    // Nothing checks the cast: the pointer type has to agree with the two constant QString
    // references encoded in the name.
    return reinterpret_cast<AddUrlToRedirect>(
        dlsym(RTLD_DEFAULT, "_ZN12QWebSettings16addURLToRedirectERK7QStringS2_"));
}

// Succeeds only if the whole content was accepted.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
} // namespace

// The mappings live in a table shared by the process and are not cleared between tests, so the
// tests use sources of their own.
class UrlRedirectTest : public QObject
{
    Q_OBJECT

private slots:
    void symbolIsFoundThroughTheDynamicLinker();
    void sourcesMatchAsTheNetworkSeesThem_data();
    void sourcesMatchAsTheNetworkSeesThem();
    void unusableMappingsAreIgnored();
    void aLoadOfTheSourceShowsTheDestination();
};

void UrlRedirectTest::symbolIsFoundThroughTheDynamicLinker()
{
    const AddUrlToRedirect addUrlToRedirect = lookUpRedirectFunction();
    QVERIFY2(addUrlToRedirect, dlerror());
    addUrlToRedirect(QStringLiteral("http://symbol.example/a"), QStringLiteral("http://127.0.0.1:8/b"));
    // The mapping was added through the symbol but is read through the ordinary function, which
    // shows that both work on the same table.
    QCOMPARE(redirectedUrl(QUrl("http://symbol.example/a")), QUrl("http://127.0.0.1:8/b"));
}

// Pairs a registered source with a requested URL. Differences that do not change what is fetched
// (host case, fragment, empty path, dot segments) must still match; another query, path or scheme
// must not.
void UrlRedirectTest::sourcesMatchAsTheNetworkSeesThem_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("redirected");
    QTest::newRow("same") << "http://tv.example/portal" << "http://tv.example/portal" << true;
    QTest::newRow("host case") << "http://tv.example/portal" << "http://TV.Example/portal" << true;
    QTest::newRow("fragment") << "http://tv.example/portal" << "http://tv.example/portal#top" << true;
    QTest::newRow("empty path") << "http://tv.example" << "http://tv.example/" << true;
    QTest::newRow("dot segment") << "http://tv.example/a/b" << "http://tv.example/a/./b" << true;
    QTest::newRow("query differs") << "http://tv.example/portal" << "http://tv.example/portal?x=1" << false;
    QTest::newRow("other path") << "http://tv.example/portal" << "http://tv.example/portal2" << false;
    QTest::newRow("other scheme") << "http://tv.example/portal" << "https://tv.example/portal" << false;
}

void UrlRedirectTest::sourcesMatchAsTheNetworkSeesThem()
{
    QFETCH(QString, source);
    QFETCH(QString, request);
    QFETCH(bool, redirected);
    // Each row maps its own destination, so rows cannot answer for each other.
    const QUrl destination(QStringLiteral("http://127.0.0.1:9/") + QTest::currentDataTag());
    webSettingsAddURLToRedirect(source, destination.toString());
    // A URL without a mapping comes back unchanged, so the rows that expect no match compare with
    // the request itself.
    QCOMPARE(redirectedUrl(QUrl(request)), redirected ? destination : QUrl(request));
}

// Tries an empty destination, a relative one, one that is the source again, and an empty source;
// none may leave a mapping.
void UrlRedirectTest::unusableMappingsAreIgnored()
{
    const QUrl source("http://ignored.example/page");
    webSettingsAddURLToRedirect(source.toString(), QString());
    webSettingsAddURLToRedirect(source.toString(), QStringLiteral("relative/page"));
    // Differs from the source only in host case and fragment, so it would redirect the page to
    // itself.
    webSettingsAddURLToRedirect(source.toString(), QStringLiteral("http://Ignored.example/page#x"));
    webSettingsAddURLToRedirect(QString(), QStringLiteral("http://127.0.0.1/"));
    QCOMPARE(redirectedUrl(source), source);
    QCOMPARE(redirectedUrl(QUrl()), QUrl());

    // The source is still usable after the ignored attempts, and a later mapping replaces an
    // earlier one.
    webSettingsAddURLToRedirect(source.toString(), QStringLiteral("http://127.0.0.1/first"));
    webSettingsAddURLToRedirect(source.toString(), QStringLiteral("http://127.0.0.1/second"));
    QCOMPARE(redirectedUrl(source), QUrl("http://127.0.0.1/second"));
}

// Takes the redirect through a real page load. Both files exist, so without the redirect the load
// would still succeed, and only the title tells them apart.
void UrlRedirectTest::aLoadOfTheSourceShowsTheDestination()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("source.html"), "<title>source</title>"));
    QVERIFY(writeFile(dir.filePath("destination.html"), "<title>destination</title>"));
    const QUrl source = QUrl::fromLocalFile(dir.filePath("source.html"));
    const QUrl destination = QUrl::fromLocalFile(dir.filePath("destination.html"));

    QWebPage page;
    // The redirect is applied by managers from this factory, so the page must be given one before
    // it loads.
    page.setNetworkAccessManager(createNetworkAccessManager(&page));
    // Registered before the load starts, since the mapping is looked up for the request.
    lookUpRedirectFunction()(source.toString(), destination.toString());
    QSignalSpy finished(&page, &QWebPage::loadFinished);
    page.mainFrame()->load(source);
    // Waits only for the end of the load; the title below decides the result.
    QVERIFY(finished.wait(20000));
    QCOMPARE(page.mainFrame()->title(), QStringLiteral("destination"));
}

QTEST_MAIN(UrlRedirectTest)
#include "urlredirect_test.moc"
