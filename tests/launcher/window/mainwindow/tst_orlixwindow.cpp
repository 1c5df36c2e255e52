// The main window base: its page, the address field and its loads, completion and the title.
#include "httptestserver.h"
#include "page/webpage.h"
#include "page/webpagehbbtv.h"
#include "pageprobe.h"
#include "window/locationedit.h"
#include "window/orlixwindow.h"

#include <QAbstractItemModel>
#include <QCompleter>
#include <QFileDialog>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QToolBar>
#include <QWebFrame>
#include <QtTest>

namespace {
// The window's page sends every request to server, whatever the host.
void proxyThrough(OrlixWindow* window, const HttpTestServer& server)
{
    // A client that talks to an HTTP proxy puts the full URL into its request line. That lets a
    // test use invented host names and read the complete address from the recorded target.
    window->page()->networkAccessManager()->setProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", server.port()));
}

// The action comes as a function so that the spy is in place before it runs. A load that ends
// inside start() is then counted too, and a failed load counts as finished like any other.
bool waitForLoad(OrlixWindow* window, const std::function<void()>& start)
{
    QSignalSpy finished(window->page(), &QWebPage::loadFinished);
    start();
    return !finished.isEmpty() || finished.wait(15000);
}

// Reads the completer's model itself, in row order, so neither typing nor an open popup is needed.
QStringList completionsOf(OrlixWindow* window)
{
    QAbstractItemModel* model = window->findChild<LocationEdit*>()->completer()->model();
    QStringList entries;
    for (int row = 0; row < model->rowCount(); ++row)
        entries.append(model->index(row, 0).data().toString());
    return entries;
}
} // namespace

class tst_OrlixWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The window title uses the application's name, and titleFollowsThePage() expects exactly
        // this one.
        QCoreApplication::setApplicationName("Portal");
    }

    void makesThePageOfItsKind_data()
    {
        QTest::addColumn<bool>("hbbtv");
        QTest::newRow("WebPage") << false;
        QTest::newRow("WebPageHbbtv") << true;
    }

    void makesThePageOfItsKind()
    {
        QFETCH(bool, hbbtv);
        // The three flags stand for the navigation bar, staying on top and the HbbTV kind of page.
        // The window is on the heap because closing it destroys it.
        auto* window = new OrlixWindow(nullptr, nullptr, false, true, hbbtv);
        // The window is the parent of a page it made itself, which is why the page goes with it
        // below.
        QCOMPARE(window->page()->parent(), window);
        QCOMPARE(qobject_cast<WebPageHbbtv*>(window->page()) != nullptr, hbbtv);
        QCOMPARE(qobject_cast<WebPage*>(window->page()) != nullptr, !hbbtv);
        QVERIFY(window->pageExtSettings());
        QCOMPARE(window->pageExtSettings()->hbbtvPage, hbbtv);
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);

        QPointer<QWebPage> page = window->page();
        window->close();
        QTRY_VERIFY(!page);
    }

    void keepsThePageGiven()
    {
        // The page is declared first and so outlives the window, which is handed a page on the
        // stack that it must not delete.
        WebPageHbbtv page;
        OrlixWindow window(&page, nullptr, false, false, true);
        QCOMPARE(window.page(), &page);
        QCOMPARE(window.pageExtSettings(), pageExtSettingsOf(&page));
        QVERIFY(!(window.windowFlags() & Qt::WindowStaysOnTopHint));
    }

    void navigationToolBar()
    {
        OrlixWindow window(nullptr, nullptr, true, false, false);
        auto* toolBar = window.findChild<QToolBar*>();
        QVERIFY(toolBar);
        QCOMPARE(toolBar->windowTitle(), QString("Navigation"));
        QWebPage* page = window.page();
        const QList<QAction*> pageActions {page->action(QWebPage::Back), page->action(QWebPage::Forward),
                                           page->action(QWebPage::Reload), page->action(QWebPage::Stop)};
        // The bar holds the page's own action objects, not copies. Comparing only the first four
        // leaves room for what follows them, such as the address field.
        QCOMPARE(toolBar->actions().mid(0, 4), pageActions);
        QVERIFY(toolBar->findChild<LocationEdit*>());
    }

    void withoutAddressBarAddressOperationsDoNothing()
    {
        HttpTestServer server;
        OrlixWindow window(nullptr, nullptr, false, false, false);
        QVERIFY(!window.findChild<QToolBar*>());
        QVERIFY(!window.findChild<LocationEdit*>());
        QVERIFY(waitForLoad(&window, [&] { window.load(server.url("/app")); }));
        QCOMPARE(window.addressUrl(), QString());

        // The slots are called by name through the meta-object, and the QVERIFY also fails if one
        // of them no longer exists. Without a field each has to return without touching it.
        for (const char* slot : {"changeLocation", "openLocation", "onIconChanged", "onLoadStarted"})
            QVERIFY(QMetaObject::invokeMethod(&window, slot));
        QVERIFY(QMetaObject::invokeMethod(&window, "setAddressUrl", Q_ARG(QString, "http://elsewhere.test/")));
        // A load started by mistake would need the event loop to reach the server, so some time
        // passes before the requests are counted.
        QTest::qWait(200);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(window.addressUrl(), QString());
        QCOMPARE(window.page()->mainFrame()->url(), server.url("/app"));
    }

    void loadText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("requested");
        QTest::newRow("bare word") << "word" << QByteArray("http://word/");
        QTest::newRow("host and path") << "shop.test/list?a=1" << QByteArray("http://shop.test/list?a=1");
        // The user name is not part of the requested address, while the port is kept.
        QTest::newRow("full URL") << "http://user@portal.test:81/x" << QByteArray("http://portal.test:81/x");
    }

    void loadText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, requested);
        HttpTestServer server;
        OrlixWindow window(nullptr, nullptr, true, false, false);
        proxyThrough(&window, server);
        QVERIFY(waitForLoad(&window, [&] { window.load(text); }));
        QCOMPARE(server.requests().last().target, requested);
        // The field shows the address the page really has, without user name and password, and not
        // the text that was typed.
        QCOMPARE(window.addressUrl(), window.page()->mainFrame()->url().toString(QUrl::RemoveUserInfo));
    }

    void invalidUrlIsIgnored()
    {
        OrlixWindow window(nullptr, nullptr, true, false, false);
        QSignalSpy started(window.page(), &QWebPage::loadStarted);
        // A space is not allowed in a host name, so QUrl treats this address as invalid.
        window.load(QUrl("http://bad host/"));
        QTest::qWait(200);
        QCOMPARE(started.count(), 0);
        QCOMPARE(window.addressUrl(), QString());
    }

    void internalPagesKeepTheAddress()
    {
        HttpTestServer server;
        OrlixWindow window(nullptr, nullptr, true, false, false);
        QVERIFY(waitForLoad(&window, [&] { window.load(server.url("/app")); }));
        const QString shown = window.addressUrl();
        QCOMPARE(shown, server.url("/app").toString());

        // The blank page is really loaded, as the next line checks, but the field goes on showing
        // the last real address.
        QVERIFY(waitForLoad(&window, [&] { window.load(QString("about:blank")); }));
        QCOMPARE(window.page()->mainFrame()->url(), QUrl("about:blank"));
        QCOMPARE(window.addressUrl(), shown);
    }

    void returnOnTheShownAddressReloads()
    {
        HttpTestServer server;
        OrlixWindow window(nullptr, nullptr, true, false, false);
        auto* edit = window.findChild<LocationEdit*>();
        QVERIFY(waitForLoad(&window, [&] { window.load(server.url("/app")); }));
        QCOMPARE(server.requests().size(), 1);

        QSignalSpy started(window.page(), &QWebPage::loadStarted);
        // The text is unchanged, so Return means reload. One start and a second request rule out
        // both a load that is skipped and one that is done twice.
        QVERIFY(waitForLoad(&window, [&] { QTest::keyClick(edit, Qt::Key_Return); }));
        QCOMPARE(started.count(), 1);
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests().last().target, QByteArray("/app"));

        // Once the text differs from the shown address, the same key loads the new one.
        edit->setText(server.url("/other").toString());
        QVERIFY(waitForLoad(&window, [&] { QTest::keyClick(edit, Qt::Key_Return); }));
        QCOMPARE(server.requests().last().target, QByteArray("/other"));
        QCOMPARE(window.page()->mainFrame()->url(), server.url("/other"));
    }

    void reloadButtonReloadsOnce()
    {
        HttpTestServer server;
        OrlixWindow window(nullptr, nullptr, true, false, false);
        QVERIFY(waitForLoad(&window, [&] { window.load(server.url("/app")); }));
        QVERIFY(waitForLoad(&window, [&] { window.page()->action(QWebPage::Reload)->trigger(); }));
        // waitForLoad() returns at the first finish. The extra time lets a second reload show up,
        // which would make three requests instead of two.
        QTest::qWait(300);
        QCOMPARE(server.requests().size(), 2);
    }

    void completionOncePerAddress()
    {
        OrlixWindow window(nullptr, nullptr, true, false, false);
        // Scheme, user information and a trailing slash are dropped before comparing, so the first
        // three addresses all become "portal.test" and give one entry. Port, path and query are
        // kept, and entries stay in the order they were added.
        for (const char* url : {"http://portal.test/", "http://portal.test", "https://user:pw@portal.test/",
                                "http://portal.test/apps/", "http://other.test:8080/x?y=1"})
            window.addCompleterEntry(QUrl(url));
        QCOMPARE(completionsOf(&window), (QStringList {"portal.test", "portal.test/apps", "other.test:8080/x?y=1"}));
    }

    void titleFollowsThePage()
    {
        OrlixWindow window(nullptr, nullptr, false, false, false);
        QVERIFY(setHtmlAndWait(window.page(), "<html><head><title>Shop</title></head></html>"));
        QCOMPARE(window.windowTitle(), QString("Shop - Portal"));
        QVERIFY(setHtmlAndWait(window.page(), "<html><body>untitled</body></html>"));
        // A page without a title leaves the name alone, without the separator and without the
        // previous page's title.
        QCOMPARE(window.windowTitle(), QString("Portal"));
    }

    void openFile_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }

    void openFile()
    {
        QFETCH(bool, accept);
        QTemporaryDir dir;
        const QString path = dir.filePath("local.html");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><body>local</body></html>");
        file.close();

        OrlixWindow window(nullptr, nullptr, true, false, false);
        QString title;
        QStringList filters;
        // openFile() blocks in the dialog's own event loop. The timer has to be started
        // beforehand, and its function runs inside that loop, where the dialog can be found and
        // answered.
        QTimer::singleShot(0, [&] {
            QDialog* dialog = window.findChild<QFileDialog*>();
            // Leaving early keeps the title empty, so the comparison after the call reports the
            // missing or non-modal dialog.
            if (!dialog || !dialog->isModal())
                return;
            title = dialog->windowTitle();
            filters = static_cast<QFileDialog*>(dialog)->nameFilters();
            static_cast<QFileDialog*>(dialog)->selectFile(path);
            accept ? dialog->accept() : dialog->reject();
        });
        QMetaObject::invokeMethod(&window, "openFile");

        QCOMPARE(title, QString("Open"));
        QCOMPARE(filters, (QStringList {"HTML Files (*.htm *.html)", "Text Files (*.txt)",
                                        "Image Files (*.gif *.jpg *.png)", "All Files (*)"}));
        // An accepted file is loaded through the event loop and has to be waited for. A cancelled
        // dialog leaves the page as it was made, with an empty address.
        if (accept)
            QTRY_COMPARE(window.page()->mainFrame()->url(), QUrl::fromLocalFile(path));
        else
            QCOMPARE(window.page()->mainFrame()->url(), QUrl());
    }

    void pageClosingClosesTheWindow()
    {
        auto* window = new OrlixWindow(nullptr, nullptr, false, false, false);
        // WebKit lets a script close only windows that scripts opened, unless this attribute is
        // set.
        window->page()->settings()->setAttribute(QWebSettings::JavascriptCanCloseWindows, true);
        QPointer<OrlixWindow> alive(window);
        window->show();
        window->page()->mainFrame()->evaluateJavaScript("window.close()");
        // The close is done later and destroys the window, hence the heap object and the guarded
        // pointer.
        QTRY_VERIFY(!alive);
    }
};

QTEST_MAIN(tst_OrlixWindow)
#include "tst_orlixwindow.moc"
