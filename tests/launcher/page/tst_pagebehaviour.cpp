// How the pages answer their scripts and the engine: console and alerts, long scripts, file
// choosers, permissions, the focus-out bypass, plug-ins and navigations with Shift or Alt.
#include "httptestserver.h"
#include "pageprobe.h"
#include "testenvironment.h"
#include "window/launcherwindow.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QFocusEvent>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsWebView>
#include <QLabel>
#include <QWebFrame>
#include <QWebView>
#include <QtTest>

#include <memory>

namespace {
// Closes and records every dialog that shows up while alive, so a regression fails instead of
// hanging in a modal loop.
class DialogWatch {
public:
    // A modal dialog runs its own event loop, in which this timer still fires. So the watch can
    // close a dialog while the code that opened it is blocked, and that code then goes on.
    DialogWatch()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                // inherits() also matches subclasses, and className() records the exact one, such
                // as "QMessageBox".
                if (widget->isVisible() && widget->inherits("QDialog")) {
                    m_seen.append(widget->metaObject()->className());
                    // A closed dialog is no longer visible, so the next tick 20 ms later does not
                    // record it a second time.
                    widget->close();
                }
            }
        });
        m_poll.start(20);
    }
    const QStringList& seen() const { return m_seen; }

private:
    QTimer m_poll;
    QStringList m_seen;
};

// Stands in for the web browser. QDesktopServices calls its handler by slot name, so this must be
// a QObject with a slot that takes a QUrl.
class UrlRecorder : public QObject {
    Q_OBJECT
public slots:
    void openUrl(const QUrl& url) { opened.append(url); }

public:
    QList<QUrl> opened;
};

// Returns the value of the last expression in the script, which is why several scripts here end in
// a plain string such as 'after'.
QVariant evaluate(QWebPage* page, const QString& script)
{
    return page->mainFrame()->evaluateJavaScript(script);
}

// Gives a test its "hbbtv" column and two rows, so that it runs once for each page class.
void addPageKinds()
{
    QTest::addColumn<bool>("hbbtv");
    QTest::newRow("WebPage") << false;
    QTest::newRow("WebPageHbbtv") << true;
}
} // namespace

// Most tests build the page with makeProbe(), which returns a record of what the engine asked of
// it: file choosers, plug-ins, new windows. asPage() gives the page itself, to be driven by
// scripts and events. Dialogs, log lines and opened URLs are caught by helpers that live just as
// long as one test.
class tst_PageBehaviour : public QObject {
    Q_OBJECT

private slots:
    // Launcher windows read the settings and the device paths.
    void initTestCase() { m_env = std::make_unique<TestEnvironment>("[SETTINGS]\n"); }

    void consoleMessageFromScript_data() { addPageKinds(); }
    void consoleMessageFromScript()
    {
        QFETCH(bool, hbbtv);
        std::unique_ptr<ProbeRecord> probe(makeProbe(hbbtv));
        // Suppression is switched on here on purpose: a message from a script line has to be
        // logged all the same.
        pageExtSettingsOf(probe->asPage())->setSuppressWebCoreWarningMessages(true);
        // The engine tells script lines only with its developer extras on.
        probe->asPage()->settings()->setAttribute(QWebSettings::DeveloperExtrasEnabled, true);
        MessageCapture log;
        QVERIFY(setHtmlAndWait(probe->asPage(),
                               "<html><body>\n<script>\nconsole.log('grüße');\n</script></body></html>",
                               QUrl("http://application.test/page.html")));
        QVERIFY(log.lines().contains(QString::fromUtf8("http://application.test/page.html [3] grüße")));
    }

    void consoleMessageSuppression_data()
    {
        QTest::addColumn<bool>("hbbtv");
        QTest::addColumn<bool>("suppress");
        QTest::addColumn<int>("lineNumber");
        QTest::addColumn<bool>("logged");
        // Four cases for each page class. The one combination that is not logged is suppression
        // switched on together with line number 0; a message with a real line, here 12, passes
        // either way.
        for (bool hbbtv : {false, true}) {
            const char* kind = hbbtv ? "hbbtv" : "page";
            QTest::addRow("%s, engine message", kind) << hbbtv << false << 0 << true;
            QTest::addRow("%s, engine message, suppressed", kind) << hbbtv << true << 0 << false;
            QTest::addRow("%s, script line", kind) << hbbtv << false << 12 << true;
            QTest::addRow("%s, script line, suppressed", kind) << hbbtv << true << 12 << true;
        }
    }

    void consoleMessageSuppression()
    {
        QFETCH(bool, hbbtv);
        QFETCH(bool, suppress);
        QFETCH(int, lineNumber);
        QFETCH(bool, logged);
        std::unique_ptr<ProbeRecord> probe(makeProbe(hbbtv));
        pageExtSettingsOf(probe->asPage())->setSuppressWebCoreWarningMessages(suppress);
        MessageCapture log;
        probe->consoleMessage("Unsafe attempt", lineNumber, "http://application.test/app.js");
        const QString line = QString("http://application.test/app.js [%1] Unsafe attempt").arg(lineNumber);
        QCOMPARE(log.lines().contains(line), logged);
    }

    void alertReturnsAtOnce_data() { addPageKinds(); }
    void alertReturnsAtOnce()
    {
        QFETCH(bool, hbbtv);
        std::unique_ptr<ProbeRecord> probe(makeProbe(hbbtv));
        DialogWatch dialogs;
        MessageCapture log;
        // Getting 'after' back shows that the script went on past alert(). Had a dialog appeared,
        // the watch would have closed it and kept its name, so the check on seen() would fail.
        QCOMPARE(evaluate(probe->asPage(), "alert('mind the gap'); 'after'").toString(), QString("after"));
        QVERIFY(log.contains("\"mind the gap\""));
        QVERIFY(dialogs.seen().isEmpty());
    }

    void longScriptIsNotInterrupted_data() { addPageKinds(); }
    void longScriptIsNotInterrupted()
    {
        QFETCH(bool, hbbtv);
        std::unique_ptr<ProbeRecord> probe(makeProbe(hbbtv));
        DialogWatch dialogs;
        // Keeps the engine busy for 1.5 seconds without returning to the event loop. The timer of
        // the watch cannot fire in that time, but it would in the loop of a dialog, so a question
        // put to the person would still be recorded.
        const QString script = "var end = Date.now() + 1500; var turns = 0;"
                               "while (Date.now() < end) { ++turns; } 'finished'";
        QCOMPARE(evaluate(probe->asPage(), script).toString(), QString("finished"));
        QVERIFY(dialogs.seen().isEmpty());
    }

    // The engine asks by name; only with interrupting enabled does the person get the question.
    void interruptQuestionOnlyWhenEnabled_data() { addPageKinds(); }
    void interruptQuestionOnlyWhenEnabled()
    {
        QFETCH(bool, hbbtv);
        std::unique_ptr<ProbeRecord> probe(makeProbe(hbbtv));
        DialogWatch dialogs;
        // Starts as true, so that the comparison with false proves that the page really gave an
        // answer.
        bool interrupt = true;
        // Found by name and signature at run time, as the engine does it. If the page had no such
        // invokable method, invokeMethod() would return false and the test would fail here.
        QVERIFY(QMetaObject::invokeMethod(probe->asPage(), "shouldInterruptJavaScript", Q_RETURN_ARG(bool, interrupt)));
        QCOMPARE(interrupt, false);
        QVERIFY(dialogs.seen().isEmpty());

        pageExtSettingsOf(probe->asPage())->interruptingJavaScriptEnabled = true;
        // Blocks in the question until the watch closes it. The answer is not compared, because it
        // depends on how the message box treats being closed; what counts is that exactly one was
        // shown.
        QVERIFY(QMetaObject::invokeMethod(probe->asPage(), "shouldInterruptJavaScript", Q_RETURN_ARG(bool, interrupt)));
        QCOMPARE(dialogs.seen(), QStringList {"QMessageBox"});
    }

    void fileInputOpensNoChooser_data() { addPageKinds(); }
    void fileInputOpensNoChooser()
    {
        QFETCH(bool, hbbtv);
        std::unique_ptr<ProbeRecord> probe(makeProbe(hbbtv));
        // Declared after the probe and therefore destroyed first, while the page it shows still
        // exists.
        QWebView view;
        view.setPage(probe->asPage());
        view.resize(300, 100);
        // The field is pinned to the top left corner at 200 by 40 pixels, so the click at (20, 20)
        // below is sure to land on it.
        QVERIFY(setHtmlAndWait(probe->asPage(),
                               "<html><body style='margin:0'><input type='file' id='file' "
                               "style='position:absolute;left:0;top:0;width:200px;height:40px'></body></html>"));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        DialogWatch dialogs;

        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        // The engine did ask the page for a file, once. The empty value and the empty list of
        // dialogs then show that the page answered without choosing one and without asking the
        // person.
        QTRY_COMPARE(probe->fileChoosers, 1);
        QCOMPARE(evaluate(probe->asPage(), "document.getElementById('file').value").toString(), QString());
        QVERIFY(dialogs.seen().isEmpty());
    }

    void permissionsAreGranted_data() { addPageKinds(); }
    void permissionsAreGranted()
    {
        QFETCH(bool, hbbtv);
        std::unique_ptr<ProbeRecord> probe(makeProbe(hbbtv));
        QWebPage* page = probe->asPage();
        // The base URL gives the document an http origin to ask from.
        QVERIFY(setHtmlAndWait(page, "<html><body></body></html>", QUrl("http://application.test/")));
        int asked = 0;
        connect(page, &QWebPage::featurePermissionRequested, [&asked] { ++asked; });

        // A position may not be available where the test runs, so any error other than
        // PERMISSION_DENIED, a timeout after 200 ms for example, also counts as permission
        // granted.
        evaluate(page, "window.geo = 'pending';"
                       "navigator.geolocation.getCurrentPosition(function() { window.geo = 'position'; },"
                       "    function(error) { window.geo = error.code == error.PERMISSION_DENIED ? 'denied' : 'granted'; },"
                       "    { timeout: 200 });"
                       "window.note = 'pending';"
                       "Notification.requestPermission(function(answer) { window.note = answer; });");
        // One request for geolocation and one for notifications.
        QTRY_COMPARE(asked, 2);
        // Waits for one of the two callbacks first; 'pending' would otherwise pass the check
        // against 'denied'.
        QTRY_VERIFY(evaluate(page, "window.geo").toString() != "pending");
        QVERIFY(evaluate(page, "window.geo").toString() != "denied");
        QTRY_COMPARE(evaluate(page, "window.note").toString(), QString("granted"));
    }

    void focusOutIsSwallowedWhileBypassed_data() { addPageKinds(); }
    void focusOutIsSwallowedWhileBypassed()
    {
        QFETCH(bool, hbbtv);
        std::unique_ptr<ProbeRecord> probe(makeProbe(hbbtv));
        QWebPage* page = probe->asPage();
        QVERIFY(setHtmlAndWait(page, "<html><body><input id='field'><script>"
                                     "var blurs = 0; document.getElementById('field').onblur = function() { ++blurs; };"
                                     "</script></body></html>"));
        // The page must have the focus and the field must be focused within it, or there would be
        // nothing to blur and the count of 0 below would prove nothing.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(page, &focusIn);
        evaluate(page, "document.getElementById('field').focus()");

        WebPageExtSettings* settings = pageExtSettingsOf(page);
        settings->setFocusOutBypassed(true);
        MessageCapture log;
        QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
        // The page reports the event as handled although the field is not blurred, so the sender
        // cannot tell that it was swallowed.
        QVERIFY(QApplication::sendEvent(page, &focusOut));
        QCOMPARE(evaluate(page, "blurs").toInt(), 0);
        const QString name = hbbtv ? "WebPageHbbtv" : "WebPage";
        QVERIFY(log.lines().contains("[INFO] " + name + " bypass FocusOut Event..\n"));

        settings->setFocusOutBypassed(false);
        // The same event now gets through and blurs the field once, which confirms that the
        // earlier 0 came from the bypass.
        QApplication::sendEvent(page, &focusOut);
        QCOMPARE(evaluate(page, "blurs").toInt(), 1);
    }

    // An id with the prefix "alien_" yields the same widget without the view as its parent. Ids
    // are compared with regard to case, so "qlabel" creates nothing, just like an unknown class.
    void pluginsByClassId_data()
    {
        QTest::addColumn<bool>("hbbtv");
        QTest::addColumn<QString>("classId");
        QTest::addColumn<QString>("created"); // class name, empty for none
        QTest::addColumn<bool>("childOfView");
        for (bool hbbtv : {false, true}) {
            const char* kind = hbbtv ? "hbbtv" : "page";
            QTest::addRow("%s, QLabel", kind) << hbbtv << "QLabel" << "QLabel" << true;
            QTest::addRow("%s, QProgressBar", kind) << hbbtv << "QProgressBar" << "QProgressBar" << true;
            QTest::addRow("%s, Transparent", kind) << hbbtv << "Transparent" << "orlixWidget" << true;
            QTest::addRow("%s, alien_QLabel", kind) << hbbtv << "alien_QLabel" << "QLabel" << false;
            QTest::addRow("%s, other case", kind) << hbbtv << "qlabel" << "" << false;
            QTest::addRow("%s, unknown", kind) << hbbtv << "QPushButton" << "" << false;
        }
    }

    void pluginsByClassId()
    {
        QFETCH(bool, hbbtv);
        QFETCH(QString, classId);
        QFETCH(QString, created);
        QFETCH(bool, childOfView);
        // The page goes first, as in a window that owns it: the engine lets go of its plug-ins.
        std::unique_ptr<LauncherWindow> window;
        std::unique_ptr<ProbeRecord> probe(makeProbe(hbbtv));
        window.reset(new LauncherWindow(probe->asPage()));
        // The window has to exist by now, since the plug-in is to become a child of its view.
        loadPlugin(probe->asPage(), classId);

        QTRY_COMPARE(probe->pluginClassIds, QStringList {classId});
        // value(0) gives null for an empty list, so a plug-in that was not created compares as an
        // empty class name.
        QObject* plugin = probe->plugins.value(0);
        QCOMPARE(plugin ? QString(plugin->metaObject()->className()) : QString(), created);
        if (created.isEmpty())
            return;
        auto* widget = qobject_cast<QWidget*>(plugin);
        QVERIFY(widget);
        QCOMPARE(probe->pluginParents.value(0), childOfView ? window->getView() : nullptr);
        // A widget without a parent has to have a native window of its own.
        if (!childOfView)
            QVERIFY(widget->testAttribute(Qt::WA_NativeWindow));
    }

    void transparentOverlayFollowsTheView()
    {
        QGraphicsScene scene;
        QGraphicsView view(&scene);
        std::unique_ptr<ProbeRecord> probe(makeProbe(false));
        auto* item = new QGraphicsWebView;
        item->setPage(probe->asPage());
        // The scene takes over the item and deletes it at the end. By then the probe is gone, as
        // it is declared after the scene and the view.
        scene.addItem(item);
        loadPlugin(probe->asPage(), "Transparent");
        QTRY_COMPARE(probe->plugins.size(), 1);
        // Inside a graphics scene the same class id yields a graphics object instead of a widget,
        // and it sits in the scene of the page's item.
        auto* overlay = qobject_cast<QGraphicsObject*>(probe->plugins.first().data());
        QVERIFY(overlay);
        QCOMPARE(overlay->metaObject()->className(), "orlixGrahicsWidget");
        QCOMPARE(overlay->scene(), &scene);

        std::unique_ptr<ProbeRecord> unshown(makeProbe(false));
        loadPlugin(unshown->asPage(), "Transparent");
        // Waits for the request, not for a plug-in: this page is shown in no view, so it is asked
        // for one and returns null.
        QTRY_COMPARE(unshown->pluginClassIds.size(), 1);
        QVERIFY(!unshown->plugins.first());
    }

    // The modifiers are those of the last input, as recorded on the owner of the page; an invalid
    // QVariant means no record. Shift wins when Alt is held too. "nowhere" is the case in which a
    // new window is asked for, none is given and the link is not followed at all.
    void modifiedNavigation_data()
    {
        QTest::addColumn<bool>("hbbtv");
        QTest::addColumn<QVariant>("modifiers");
        QTest::addColumn<bool>("newPageGiven");
        QTest::addColumn<QString>("outcome"); // "here", "new window", "default browser"
        const QVariant none;
        const QVariant shift(int(Qt::ShiftModifier));
        for (bool hbbtv : {false, true}) {
            const char* kind = hbbtv ? "hbbtv" : "page";
            QTest::addRow("%s, no record", kind) << hbbtv << none << true << "here";
            QTest::addRow("%s, Control", kind) << hbbtv << QVariant(int(Qt::ControlModifier)) << true << "here";
            QTest::addRow("%s, Shift", kind) << hbbtv << shift << true << "new window";
            QTest::addRow("%s, Alt", kind) << hbbtv << QVariant(int(Qt::AltModifier)) << true << "default browser";
            QTest::addRow("%s, Shift and Alt", kind)
                << hbbtv << QVariant(int(Qt::ShiftModifier | Qt::AltModifier)) << true << "new window";
            QTest::addRow("%s, Shift, no new page", kind) << hbbtv << shift << false << "nowhere";
        }
    }

    void modifiedNavigation()
    {
        QFETCH(bool, hbbtv);
        QFETCH(QVariant, modifiers);
        QFETCH(bool, newPageGiven);
        QFETCH(QString, outcome);
        HttpTestServer server;
        server.setResponder([](const HttpRequest& request) {
            if (request.target == "/start")
                return HttpTestServer::htmlResponse("<a id='link' href='/target'>go</a>");
            return HttpTestServer::htmlResponse("target");
        });
        QObject owner;
        // The owner is the parent and deletes the probe, so this is a plain pointer. The page
        // looks to this owner for the recorded modifiers.
        ProbeRecord* probe = makeProbe(hbbtv, &owner);
        QWebPage* page = probe->asPage();
        QWebPage newPage;
        probe->nextWindow = newPageGiven ? &newPage : nullptr;
        UrlRecorder browser;
        // Takes over http URLs, so no real browser is started and each URL can be compared.
        QDesktopServices::setUrlHandler("http", &browser, "openUrl");
        QVERIFY(loadAndWait(page, server.url("/start")));

        // Set after the start page has loaded, so that this first load counts as an ordinary
        // navigation. An invalid value sets no property.
        owner.setProperty("keyboardModifiers", modifiers);
        QSignalSpy newPageLoaded(&newPage, &QWebPage::loadFinished);
        QSignalSpy pageLoadStarted(page, &QWebPage::loadStarted);
        evaluate(page, "document.getElementById('link').click()");
        // Removed right after the click, so only URLs opened while click() runs are recorded. It
        // must also be gone before the recorder it points to is destroyed.
        QDesktopServices::unsetUrlHandler("http");

        const QUrl target = server.url("/target");
        if (outcome == "here") {
            // The load runs on after the click, so the address is polled until the target has
            // replaced the start page.
            QTRY_COMPARE(page->mainFrame()->url(), target);
            QVERIFY(probe->windowRequests.isEmpty());
            QVERIFY(browser.opened.isEmpty());
            return;
        }
        if (outcome == "new window") {
            QVERIFY(newPageLoaded.wait(15000));
            QCOMPARE(newPage.mainFrame()->url(), target);
        }
        const QList<QUrl> expectedOpened = outcome == "default browser" ? QList<QUrl> {target} : QList<QUrl>();
        QCOMPARE(browser.opened, expectedOpened);
        // For Shift and Alt together this is true: one window request is expected and, by the line
        // above, no URL in the browser.
        const bool shift = Qt::KeyboardModifiers(modifiers.toInt()) & Qt::ShiftModifier;
        QCOMPARE(probe->windowRequests.size(), shift ? 1 : 0);
        if (shift)
            QCOMPARE(probe->windowRequests.first(), QWebPage::WebBrowserWindow);
        // In every case that gets this far the page itself must not have begun a load and must
        // still show /start.
        QCOMPARE(pageLoadStarted.count(), 0);
        QCOMPARE(page->mainFrame()->url(), server.url("/start"));
    }

    // A menu entry names its URL in its data; the slot's own argument is then ignored.
    void actionOpensItsUrlInTheDefaultBrowser_data() { addPageKinds(); }
    void actionOpensItsUrlInTheDefaultBrowser()
    {
        QFETCH(bool, hbbtv);
        std::unique_ptr<ProbeRecord> probe(makeProbe(hbbtv));
        UrlRecorder browser;
        QDesktopServices::setUrlHandler("http", &browser, "openUrl");
        QAction action;
        action.setData(QUrl("http://menu.test/entry"));
        // triggered() carries no URL, so the slot has to take it from the data of the action that
        // sent the signal.
        QVERIFY(connect(&action, SIGNAL(triggered()), probe->asPage(), SLOT(openUrlInDefaultBrowser())));
        action.trigger();
        // Called without a sending action, so here the argument is used. The call is direct and
        // done before the handler is removed.
        QMetaObject::invokeMethod(probe->asPage(), "openUrlInDefaultBrowser", Q_ARG(QUrl, QUrl("http://direct.test/")));
        QDesktopServices::unsetUrlHandler("http");
        QCOMPARE(browser.opened, (QList<QUrl> {QUrl("http://menu.test/entry"), QUrl("http://direct.test/")}));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;

    // Plug-ins must be enabled before the HTML is set. The type application/x-qt-plugin makes the
    // engine ask the page for an object by its classid; callers poll for that request, since it
    // may come after this returns.
    static void loadPlugin(QWebPage* page, const QString& classId)
    {
        page->settings()->setAttribute(QWebSettings::PluginsEnabled, true);
        page->mainFrame()->setHtml(QString("<html><body><object type='application/x-qt-plugin' classid='%1' "
                                           "width='100' height='20'></object></body></html>")
                                       .arg(classId));
    }
};

QTEST_MAIN(tst_PageBehaviour)
#include "tst_pagebehaviour.moc"
