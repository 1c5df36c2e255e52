// Remote keys on a launcher window with the real engine: which fields open the on-screen
// keyboard, the Exit key, the inspector key and events handed in from outside.
#include "shownwindow.h"
#include "testenvironment.h"
#include "window/webinspector.h"

#include <QWebElement>
#include <QtTest>

namespace {

// Counts the Return presses each document of the page sees, in the top document's returns.
const char kCountReturns[] = "document.addEventListener('keydown', function (e) {"
                             "  if (e.keyCode === 13) top.returns = (top.returns || 0) + 1; }, true);";

// Focuses the element with id f in the document doc names; true when it has the focus.
QString focusIn(const QString& doc)
{
    // Every missing step gives false instead of an exception, so callers can repeat the script
    // until the document and its field have loaded.
    return QString("(function () { var d = %1; var f = d && d.getElementById('f');"
                   " if (!f) return false; f.focus(); return d.activeElement === f; })()")
        .arg(doc);
}

const QString kTop = "document";
// Gives null while the iframe or its document is not there yet, which focusIn turns into false and
// so into another try.
const QString kChild = "(function () { var i = document.querySelector('iframe'); return i && i.contentDocument; })()";
const QString kGrandChild = "(function () { var i = document.querySelector('iframe');"
                            " var j = i && i.contentDocument && i.contentDocument.querySelector('iframe');"
                            " return j && j.contentDocument; })()";

// Escaping keeps quotes in the inner page from ending the srcdoc attribute. Nesting works because
// each parse removes one layer: "<input id=f>" becomes "&lt;input id=f&gt;" after one call, and
// its "&" becomes "&amp;" after the second.
QString inFrame(const QString& html)
{
    return "<iframe srcdoc=\"" + html.toHtmlEscaped() + "\"></iframe>";
}

// The platform's Exit key is no key QTest can name, so it arrives as the input path sends it.
void sendExitKey(QWidget* target, QEvent::Type type)
{
    QKeyEvent key(type, LauncherWindow::ExitKey, Qt::NoModifier, QString(), false, 1);
    QApplication::sendEvent(target, &key);
}

WindowOptions keyboardOptions(bool osk, bool graphics)
{
    WindowOptions options;
    options.enableOsk = osk;
    options.useGraphicsView = graphics;
    return options;
}

} // namespace

// All tests share one TestEnvironment but build their own window. Files under the runtime
// directory therefore carry over from test to test, which matters when counting recorded calls.
class tst_RemoteKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_env.reset(new TestEnvironment("[SETTINGS]\n")); }

    void returnOnFields_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("osk");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("graphics");
        struct Case {
            const char* name;
            QString html;
            QString document;
            bool osk;
            bool asks;
        };
        // Of the read-only spellings just readonly=readonly stops the keyboard; an empty value or
        // "true" still asks. A field is found one frame deep but not two. Types are compared
        // without regard to case, so CHECKBOX behaves like checkbox.
        const QList<Case> cases = {
            {"checkbox", "<input id=f type=checkbox>", kTop, true, false},
            {"input without type", "<input id=f>", kTop, true, true},
            {"text", "<input id=f type=text>", kTop, true, true},
            {"search", "<input id=f type=search>", kTop, true, true},
            {"email", "<input id=f type=email>", kTop, true, true},
            {"number", "<input id=f type=number>", kTop, true, true},
            {"textarea", "<textarea id=f></textarea>", kTop, true, true},
            {"listed type in capitals", "<input id=f type=CHECKBOX>", kTop, true, false},
            {"button element", "<button id=f>go</button>", kTop, true, false},
            {"readonly=readonly", "<input id=f readonly=readonly>", kTop, true, false},
            {"empty readonly", "<input id=f readonly=\"\">", kTop, true, true},
            {"readonly=true", "<input id=f readonly=true>", kTop, true, true},
            {"content-editable div", "<div id=f tabindex=0 contenteditable=true>edit me</div>", kTop, true, true},
            {"plain focusable div", "<div id=f tabindex=0>read me</div>", kTop, true, false},
            {"field in an iframe", inFrame("<input id=f>"), kChild, true, true},
            {"content-editable in an iframe", inFrame("<div id=f contenteditable=true>x</div>"), kChild, true, true},
            {"field two frames deep", inFrame(inFrame("<input id=f>")), kGrandChild, true, false},
            {"keyboard switched off", "<input id=f type=text>", kTop, false, false},
        };
        // The 18 cases run once per view kind, giving 36 rows with the same expectations.
        for (bool graphics : {false, true}) {
            for (const Case& c : cases)
                QTest::addRow("%s%s", c.name, graphics ? " / graphics view" : "")
                    << c.html << c.document << c.osk << c.asks << graphics;
        }
    }

    // The page sees Return exactly when the window did not take it to open the keyboard.
    void returnOnFields()
    {
        QFETCH(QString, html);
        QFETCH(QString, document);
        QFETCH(bool, osk);
        QFETCH(bool, asks);
        QFETCH(bool, graphics);
        ShownWindow window(keyboardOptions(osk, graphics));
        QVERIFY(window.show("<body style='height:3000px'>" + html + "</body>"));
        window->page()->mainFrame()->setScrollPosition(QPoint(0, 0));
        // Iframe documents load on their own schedule, so focusing is retried until the field in
        // the chosen document really has the focus.
        QTRY_VERIFY(window.eval(focusIn(document)).toBool());
        // The listeners go in after the focus succeeded, which shows that the tested frame exists;
        // a frame loaded later would get none. They use the capture phase and add to one counter
        // in the top document, so a single script can read the total whichever frame had the key.
        evalInEveryFrame(window->page()->mainFrame(), kCountReturns);
        QSignalSpy requests(window.get(), &LauncherWindow::showSoftwareKeyboard);

        QTest::keyClick(window.keyTarget(), Qt::Key_Return);
        // keyClick sends a press and a release, so a count of 1 also shows that the release does
        // not ask a second time.
        QCOMPARE(requests.count(), asks ? 1 : 0);
        // The opposite of the request count: a text field gives 1 request and 0 returns, a
        // checkbox 0 requests and 1 return.
        QCOMPARE(window.eval("top.returns || 0").toInt(), asks ? 0 : 1);
        QCOMPARE(window->focusOutBypassed(), asks);
        if (asks) {
            QCOMPARE(requests.first().at(0).value<QWidget*>(), window->getView());
            QCOMPARE(requests.first().at(1).value<QWebElement>().attribute("id"), QString("f"));
        }
    }

    void enterOnTheKeypadAsksToo()
    {
        ShownWindow window(keyboardOptions(true, false));
        QVERIFY(window.show("<input id=f>"));
        QTRY_VERIFY(window.eval(focusIn(kTop)).toBool());
        QSignalSpy requests(window.get(), &LauncherWindow::showSoftwareKeyboard);
        // Qt reports the keypad's Enter as Key_Enter, a different key from Key_Return, so it needs
        // its own check.
        QTest::keyClick(window.keyTarget(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(requests.count(), 1);
    }

    // A scrolled page still finds its content-editable field by hit testing its centre.
    void contentEditableFarDownAScrolledPage()
    {
        ShownWindow window(keyboardOptions(true, false));
        QVERIFY(window.show("<body style='height:4000px'><div style='height:2500px'></div>"
                            "<div id=f contenteditable=true>edit me</div></body>"));
        QTRY_VERIFY(window.eval(focusIn(kTop)).toBool());
        // The field starts about 2500 pixels down. Scrolling to 2300 leaves it roughly 200 pixels
        // below the top of the 480 pixel high window, so its page position and its position in the
        // view differ widely.
        window->page()->mainFrame()->setScrollPosition(QPoint(0, 2300));
        QVERIFY(window->isElementEditable(window->page()->mainFrame()->findFirstElement("#f")));
    }

    void editableRulesWithoutFocus()
    {
        ShownWindow window(keyboardOptions(true, false));
        QVERIFY(window.show("<input id=a type=range><input id=b type=Text><p id=c>text</p>"));
        QWebFrame* frame = window->page()->mainFrame();
        // These checks pass the elements in directly, without focusing them: a range input is
        // refused, "Text" is accepted despite its capital, and a paragraph and a null element are
        // both refused.
        QVERIFY(!window->isElementEditable(frame->findFirstElement("#a")));
        QVERIFY(window->isElementEditable(frame->findFirstElement("#b")));
        QVERIFY(!window->isElementEditable(frame->findFirstElement("#c")));
        QVERIFY(!window->isElementEditable(QWebElement()));
        QVERIFY(window->getFocusAndEditableElement().isNull()); // nothing has the focus
    }

    // A page of another kind has no focus-out shield: the keyboard is still asked for.
    void foreignPageHasNoBypass()
    {
        WindowOptions options;
        options.enableOsk = true;
        QWebPage* foreign = new QWebPage;
        // Built by hand because ShownWindow passes no page of its own choosing to the window.
        LauncherWindow window(foreign, &options);
        // The window becomes the page's parent, so the page lives as long as the window and is
        // deleted with it.
        foreign->setParent(&window);
        QSignalSpy loaded(foreign, &QWebPage::loadFinished);
        foreign->mainFrame()->setHtml("<input id=f>");
        QVERIFY(loaded.count() || loaded.wait(10000));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.getView()->setFocus();
        QTRY_VERIFY(foreign->mainFrame()->evaluateJavaScript(focusIn(kTop)).toBool());
        QSignalSpy requests(&window, &LauncherWindow::showSoftwareKeyboard);
        QTest::keyClick(window.getView(), Qt::Key_Return);
        QCOMPARE(requests.count(), 1);
        // The request above was made, yet the bypass stays off. In the other tests here the two go
        // together, so code must not take one as proof of the other.
        QVERIFY(!window.focusOutBypassed());
    }

    void leftClickOnFields_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("graphics");
        QTest::addColumn<bool>("osk");
        QTest::addColumn<bool>("asks");
        QTest::newRow("text field") << "<input id=f>" << false << true << true;
        QTest::newRow("text field / graphics view") << "<input id=f>" << true << true << true;
        QTest::newRow("checkbox") << "<input id=f type=checkbox>" << false << true << false;
        QTest::newRow("content-editable") << "<div id=f contenteditable=true>edit me</div>" << false << true << true;
        QTest::newRow("keyboard switched off") << "<input id=f>" << false << false << false;
    }

    void leftClickOnFields()
    {
        QFETCH(QString, html);
        QFETCH(bool, graphics);
        QFETCH(bool, osk);
        QFETCH(bool, asks);
        ShownWindow window(keyboardOptions(osk, graphics));
        QVERIFY(window.show("<body style='margin:40px'>" + html + "</body>"));
        // The geometry is in page coordinates. They match the pointer target's coordinates here
        // because the page has not been scrolled.
        const QPoint centre = window->page()->mainFrame()->findFirstElement("#f").geometry().center();
        QSignalSpy requests(window.get(), &LauncherWindow::showSoftwareKeyboard);
        // The right click comes first, while the count is still 0. After the left click an earlier
        // request could no longer be told apart from the expected one.
        QTest::mouseClick(window.pointerTarget(), Qt::RightButton, Qt::NoModifier, centre);
        QCOMPARE(requests.count(), 0);
        QTest::mouseClick(window.pointerTarget(), Qt::LeftButton, Qt::NoModifier, centre);
        // A mouse click is a press and a release, and together they may ask just once.
        QCOMPARE(requests.count(), asks ? 1 : 0);
        QCOMPARE(window->focusOutBypassed(), asks);
        if (asks)
            QCOMPARE(requests.first().at(1).value<QWebElement>().attribute("id"), QString("f"));
    }

    // While bypassed the page keeps its field when the keyboard window takes the focus.
    void bypassEndsWhenTheKeyboardHides()
    {
        ShownWindow window(keyboardOptions(true, false));
        QVERIFY(window.show("<input id=f><script>window.blurs = 0;"
                            "document.getElementById('f').onblur = function () { blurs++; };</script>"));
        QTRY_VERIFY(window.eval(focusIn(kTop)).toBool());
        QTest::keyClick(window.keyTarget(), Qt::Key_Return);
        // A plain widget plays the part of the keyboard window. Activating it takes the window
        // focus from the launcher, which would normally blur the page's field.
        QWidget keyboard;
        keyboard.show();
        keyboard.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&keyboard));
        // Zero blurs means the page never learned that the focus moved to the other window.
        QCOMPARE(window.eval("blurs").toInt(), 0);
        // Reporting the keyboard as hidden is what ends the bypass; the keyboard widget itself is
        // still on the screen at this point.
        window->onSoftwareKeyboardChange(false);
        QVERIFY(!window->focusOutBypassed());
    }

    void exitKey_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<bool>("exitCloses");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("pageSeesRelease");
        // There are three outcomes: the window closes, the page gets the release, or neither
        // happens because the portal's own window uses up the key and stays open. With the option
        // off the page gets the key, portal or not.
        QTest::newRow("option on") << "NEWS" << "" << true << true << false;
        QTest::newRow("option off") << "NEWS" << "" << false << false << true;
        QTest::newRow("portal") << "WEBPORTAL" << "" << true << false << false;
        QTest::newRow("portal, option off") << "WEBPORTAL" << "" << false << false << true;
        // Nothing hides a window the portal's page opened: Exit closes it like an application.
        QTest::newRow("opened by the portal's script") << "WEBPORTAL" << "WidgetMode" << true << true << false;
    }

    void exitKey()
    {
        QFETCH(QString, app);
        QFETCH(QString, windowName);
        QFETCH(bool, exitCloses);
        QFETCH(bool, closes);
        QFETCH(bool, pageSeesRelease);
        WindowOptions options;
        options.appName = app;
        options.canExitKeyCloseWindow = exitCloses;
        ShownWindow window(options);
        // The object name sets a window opened by the portal's script apart from the portal's own,
        // which has an empty name. It must be in place before the key arrives.
        window->setObjectName(windowName);
        QVERIFY(window.show("<script>window.releases = 0;"
                            "document.addEventListener('keyup', function () { releases++; });</script>"));
        QSignalSpy checkpointRemovals(window.get(), &LauncherWindow::removeUrlCheckpoint);
        QSignalSpy closeReports(window.get(), &LauncherWindow::onClose);
        // The call log is shared by all rows, so the row compares against the count before its key
        // instead of expecting an absolute number.
        const int releasesBefore = m_env->apmCalls().count("APM_ReleaseFocus");

        sendExitKey(window.keyTarget(), QEvent::KeyRelease);
        if (closes) {
            // The window goes away through the event loop, so this has to wait. The spies are
            // separate objects and keep what they recorded, but the window itself can no longer be
            // used, hence the early return.
            QTRY_VERIFY(!window.isAlive());
            QCOMPARE(checkpointRemovals.count(), 1);
            return;
        }
        // Gives a queued close the chance to run, so that the checks below would notice it.
        QCoreApplication::processEvents();
        QVERIFY(window.isAlive());
        QVERIFY(window->isVisible());
        QCOMPARE(checkpointRemovals.count(), 0);
        QCOMPARE(window.eval("releases").toInt(), pageSeesRelease ? 1 : 0);
        // True just for the "portal" row: WEBPORTAL, no window name, option on. That row expects
        // one onClose report and one more APM_ReleaseFocus line, although the window stays
        // visible. With the option off both counts stay as they were.
        const bool portalExit = app == "WEBPORTAL" && windowName.isEmpty() && exitCloses;
        QCOMPARE(closeReports.count(), portalExit ? 1 : 0);
        if (portalExit)
            QTRY_COMPARE(m_env->apmCalls().count("APM_ReleaseFocus"), releasesBefore + 1);
    }

    // The Exit press is not the close trigger: only its release is.
    void exitPressGoesToThePage()
    {
        WindowOptions options;
        options.canExitKeyCloseWindow = true;
        ShownWindow window(options);
        QVERIFY(window.show("<script>window.presses = 0;"
                            "document.addEventListener('keydown', function () { presses++; });</script>"));
        // The closing option is on, so this shows that the event type decides: the press reaches
        // the page once and the window stays alive.
        sendExitKey(window.keyTarget(), QEvent::KeyPress);
        QCoreApplication::processEvents();
        QVERIFY(window.isAlive());
        QCOMPARE(window.eval("presses").toInt(), 1);
    }

    void controlF5TogglesTheInspector()
    {
        ShownWindow window(WindowOptions{});
        QVERIFY(window.show("<p>inspect me</p>"));
        // The inspector exists as a hidden child from the start, so one pointer serves for the
        // whole test.
        WebInspector* inspector = window->findChild<WebInspector*>();
        QVERIFY(inspector);
        QVERIFY(!inspector->isVisible());
        // Shift+Control+F5 is tried while the inspector is hidden, so a loose modifier test would
        // show up as an unwanted opening.
        QTest::keyClick(window.keyTarget(), Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier);
        QVERIFY(!inspector->isVisible()); // exactly Control, nothing more
        QTest::keyClick(window.keyTarget(), Qt::Key_F5, Qt::ControlModifier);
        QVERIFY(inspector->isVisible());
        QVERIFY(window->is2DWindowNeeded());
        // QRect::bottom() is the last row inside the rectangle: a view 240 pixels high at 0 ends
        // at 239, and an inspector starting at 240 passes.
        QVERIFY(inspector->geometry().top() >= window->getView()->geometry().bottom()); // below the view
        QTest::keyClick(window.keyTarget(), Qt::Key_F5, Qt::ControlModifier);
        QVERIFY(!inspector->isVisible());
    }

    void dispatchedEventsArePostedInFullScreenWindowsOnly_data()
    {
        QTest::addColumn<int>("uiMode");
        QTest::addColumn<bool>("graphics");
        // Mode 1 is the full-screen window and mode 2 the application window, where a dispatched
        // event must have no effect.
        QTest::newRow("full screen") << 1 << false;
        QTest::newRow("full screen / graphics view") << 1 << true;
        QTest::newRow("application window") << 2 << false;
    }

    void dispatchedEventsArePostedInFullScreenWindowsOnly()
    {
        QFETCH(int, uiMode);
        QFETCH(bool, graphics);
        WindowOptions options;
        options.useUiMode = uiMode;
        options.useGraphicsView = graphics;
        options.useSpatialNavi = true;
        ShownWindow window(options);
        QVERIFY(window.show("<script>window.keys = [];"
                            "document.addEventListener('keydown', function (e) { keys.push(e.keyCode); });</script>"));
        // show() left the focus in the view. Without moving it away, the hasFocus check below
        // could not tell whether the dispatch set it.
        window->setFocus(); // away from the view: the dispatch brings it back
        {
            // The inner scope destroys the event before the event loop runs, so a dispatch that
            // queued the caller's object instead of a copy would deliver a dead one.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
            window->dispatchKeycodeToView(&key, QEvent::KeyPress);
        } // the caller's event is gone before the view gets its copy
        QCOMPARE(window.eval("keys.length").toInt(), 0); // posted, not sent
        // A fixed wait instead of a retry: the mode 2 row expects an empty list, which a retrying
        // check would accept at once, before a wrongly posted key could arrive.
        QTest::qWait(50);
        // Mode 1 yields "65", the code of the A key; mode 2 yields an empty string.
        QCOMPARE(window.eval("keys.join()").toString(), uiMode == 1 ? QString("65") : QString());
        QCOMPARE(window->getView()->hasFocus(), uiMode == 1);
        QContextMenuEvent other(QContextMenuEvent::Keyboard, QPoint());
        window->dispatchKeycodeToView(&other, QEvent::ContextMenu); // nothing to copy
        // No check follows. The test passes if the dispatch and the following turn of the event
        // loop get through an event type that is not copied.
        QTest::qWait(20);
    }

    void dispatchedPointerEventsLandWhereTheGlobalPositionIs()
    {
        WindowOptions options;
        // Full-screen mode is needed, since in application windows dispatched events are not
        // posted.
        options.useUiMode = 1;
        ShownWindow window(options);
        QVERIFY(window.show("<body style='margin:0'><script>window.clicks = [];"
                            "document.addEventListener('mousedown', function (e) { clicks.push(e.clientX + ',' + e.clientY); });"
                            "</script></body>"));
        const QPoint global = window->getView()->mapToGlobal(QPoint(30, 40));
        // The local position is left at (0, 0) and only the global one is real. A page that
        // reports 30,40 therefore proves that the position was worked out from the global point.
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        window->dispatchKeycodeToView(&press, QEvent::MouseButtonPress);
        QTRY_COMPARE(window.eval("clicks.join()").toString(), QString("30,40"));
    }

    void cleanupTestCase() { m_env.reset(); }

private:
    QScopedPointer<TestEnvironment> m_env;
};

QTEST_MAIN(tst_RemoteKeys)
#include "tst_remotekeys.moc"
