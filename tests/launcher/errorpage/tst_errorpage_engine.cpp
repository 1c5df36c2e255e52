// Error pages as the real engine asks for them, in a launcher window: refused connections,
// unknown hosts, HTTP errors, TLS failures, hostile URLs and the installed language files.
#include "httptestserver.h"
#include "page/webpage.h"
#include "testcertificates.h"
#include "testenvironment.h"
#include "toolkit/webattributes.h"
#include "window/launcherwindow.h"

#include <QTcpServer>
#include <QWebElement>
#include <QWebFrame>
#include <QtTest>

namespace {

// A port on 127.0.0.1 that nothing listens on.
quint16 closedPort()
{
    // Listening without a port number lets the system pick a free one. The probe closes when it
    // goes out of scope on return, so a later connection to that port is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

class tst_ErrorPageEngine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The working directory becomes an empty temporary one because language files are looked
        // up relative to it. With no error_page/eng.html there, the built-in page is shown.
        m_env.reset(new TestEnvironment("[SETTINGS]\n"));
        QVERIFY(m_workDir.isValid());
        QDir::setCurrent(m_workDir.path());
    }

    void init()
    {
        // Every test starts with a new window that has the error page enabled; tests that need
        // other options replace it themselves.
        WindowOptions options;
        options.enableErrorPage = true;
        m_window.reset(new LauncherWindow(nullptr, &options));
    }

    void refusedConnection()
    {
        const QUrl url(QString("http://127.0.0.1:%1/app").arg(closedPort()));
        // load() also succeeds for a failed load, since it waits for loadFinished without looking
        // at its result.
        QVERIFY(load(url));
        const QString html = frame()->toHtml();
        QVERIFY2(html.contains("Failed to load: " + url.toString()), qPrintable(html));
        QVERIFY(html.contains("Type 0, Code 1 - Connection refused"));
        QVERIFY(html.contains("Press Exit key to close window."));
        // The error page switches spatial navigation on so that its button can be reached with
        // keys, and the second check shows that the page remembers having done so.
        QVERIFY(spatialNavigation());
        QVERIFY(page()->getSpatialNavigationOfErrorPage());
    }

    void unknownHostNamesTheHost()
    {
        // Name lookups would leave the machine: ask the page as the engine does after one failed.
        QWebPage::ErrorPageExtensionOption option;
        option.url = QUrl("http://nowhere.invalid/x");
        option.frame = frame();
        // Domain QtNetwork is 0 and network error 3 is "host not found", which gives the "Type 0,
        // Code 3" expected below.
        option.domain = QWebPage::QtNetwork;
        option.error = 3;
        QWebPage::ErrorPageExtensionReturn output;
        QWebPage* engineView = page(); // the engine reaches the extension through the base class
        QVERIFY(engineView->extension(QWebPage::ErrorPageExtension, &option, &output));
        // The answer is put into the frame by hand, as the engine would do with it, so that the
        // check reads the rendered text and not the markup.
        frame()->setContent(output.content, "text/html", output.baseUrl);
        QVERIFY(frame()->toPlainText().contains("Type 0, Code 3 - Host nowhere.invalid not found"));
        QVERIFY(engineView->supportsExtension(QWebPage::ErrorPageExtension));
        // A null option is answered with false, which tells the engine that there is no error page
        // to show.
        QVERIFY(!engineView->extension(QWebPage::ErrorPageExtension, nullptr, &output));
    }

    void httpErrorWithoutBody()
    {
        HttpTestServer server;
        server.setResponder([](const HttpRequest&) {
            // The empty body matters: a 404 that brought its own content would give the engine
            // something to show.
            return QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        });
        QVERIFY(load(server.url("/missing")));
        const QString text = frame()->toPlainText();
        QVERIFY2(text.contains("Failed to load"), qPrintable(text));
        // simplified() strips trailing white space, so this proves that nothing follows the code.
        QVERIFY(text.simplified().endsWith("Type 1, Code 404")); // no dash, no message
    }

    void tlsFailureShowsTheSslCode()
    {
        TestCertificates certificates;
        QVERIFY2(certificates.generate(), qPrintable(certificates.errorText()));
        HttpTestServer server;
        // The certificate and key are set before the server starts, so the page's first connection
        // already meets them.
        server.useTls(certificates.certificate("self.pem"), certificates.unlockedKey("self.key"));
        QVERIFY(server.start());
        QVERIFY(load(server.url("/secure")));
        QVERIFY(page()->sslErrorCode() != 0);
        // The code is read from the page and not fixed here, so the test checks that the page
        // shows the same code the engine reported.
        const QString expected = QString("Type 0, Code 6, SSL Error Code %1 - SSL handshake failed").arg(page()->sslErrorCode());
        QVERIFY2(frame()->toPlainText().contains(expected), qPrintable(frame()->toPlainText()));
    }

    void hostileUrlStaysInsideThePage()
    {
        // The URL tries to close the attribute and the tag around it and then to add a script
        // element that would set window.escaped.
        const QUrl url(QString("http://127.0.0.1:%1/\"'><script>window.escaped=1</script>").arg(closedPort()));
        QVERIFY(load(url));
        QVERIFY(!frame()->evaluateJavaScript("window.escaped").toBool());
        QCOMPARE(frame()->findAllElements("script").count(), 0);
        const QWebElement reload = frame()->findFirstElement("input[type=button]");
        QCOMPARE(reload.attribute("value"), QString("Reload"));
        const QString handler = reload.attribute("onclick");
        QVERIFY2(handler.startsWith("location.assign(\"") && handler.endsWith("\");"), qPrintable(handler));
        // The two quotes are those around the argument of location.assign; one more would have
        // come from the URL.
        QCOMPARE(handler.count('"'), 2);
    }

    void disabledErrorPageShowsNothing()
    {
        WindowOptions options;
        // Default options leave the error page off, and this window takes the place of the one
        // made by init().
        m_window.reset(new LauncherWindow(nullptr, &options));
        QVERIFY(load(QUrl(QString("http://127.0.0.1:%1/").arg(closedPort()))));
        QVERIFY(!frame()->toPlainText().contains("Failed to load"));
        QVERIFY(!spatialNavigation());
    }

    void installedLanguageFileIsShownUnchanged()
    {
        // The path is relative, so the file lands in the temporary directory that initTestCase()
        // made current.
        QDir().mkpath("error_page");
        QFile file("error_page/eng.html");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><body>installed error page</body></html>");
        file.close();
        QVERIFY(load(QUrl(QString("http://127.0.0.1:%1/").arg(closedPort()))));
        // The file goes before the comparisons, because a failing one returns from the function at
        // once and the file would then be shown in later tests.
        QFile::remove("error_page/eng.html");
        QCOMPARE(frame()->toPlainText(), QString("installed error page"));
        // Spatial navigation belongs to the built-in page only; an installed file is shown without
        // switching it on.
        QVERIFY(!spatialNavigation());
    }

    void spatialNavigationAlreadyOnIsLeftAlone()
    {
        WindowOptions options;
        options.enableErrorPage = true;
        options.useSpatialNavi = true;
        m_window.reset(new LauncherWindow(nullptr, &options));
        QVERIFY(load(QUrl(QString("http://127.0.0.1:%1/").arg(closedPort()))));
        // The flag stays false because navigation was on before the error, so the error page has
        // not claimed a setting that the window's options made.
        QVERIFY(!page()->getSpatialNavigationOfErrorPage());
        QVERIFY(spatialNavigation());
    }

private:
    bool load(const QUrl& url)
    {
        // The spy exists before the load starts, so a signal emitted during load() is counted too.
        // The result is true once the load ends, whether it worked or failed, and false after 20
        // seconds without an end.
        QSignalSpy finished(m_window->page(), &QWebPage::loadFinished);
        m_window->load(url);
        return !finished.isEmpty() || finished.wait(20000); // about:blank finishes inside load()
    }

    WebPage* page() const { return qobject_cast<WebPage*>(m_window->page()); }
    QWebFrame* frame() const { return m_window->page()->mainFrame(); }
    bool spatialNavigation() const
    {
        return platformAttribute(m_window->page()->settings(), PlatformWebAttribute::SpatialNavigationEnabled);
    }

    QScopedPointer<TestEnvironment> m_env;
    QTemporaryDir m_workDir;
    QScopedPointer<LauncherWindow> m_window;
};

QTEST_MAIN(tst_ErrorPageEngine)
#include "tst_errorpage_engine.moc"
