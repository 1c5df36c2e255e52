// The developer's tools beside the launcher window: which windows get them, the chrome's menus,
// zoom, the find bar, the dialogs (each answered by the test), downloads, the view switch under a
// page with a plug-in, and sibling windows.
#include "browserservice/networkaccessmanagerfactory.h"
#include "httptestserver.h"
#include "page/networkaccessmanagerfactoryimpl.h"
#include "page/orlixnetwork.h"
#include "page/webpageextsettings.h"
#include "testenvironment.h"
#include "tracerecorder.h"
#include "toolkit/webattributes.h"
#include "devtools/developerchrome.h"
#include "devtools/developersession.h"
#include "devtools/developertools.h"
#include "devtools/downloadsaver.h"
#include "devtools/findbar.h"
#include "devtools/useragentdialog.h"
#include "devtools/zoomcontroller.h"
#include "window/graphicswebview.h"
#include "window/launcherwindow.h"
#include "window/webviewgraphicsbased.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QSettings>
#include <QStatusBar>
#include <QWebElement>
#include <QWebSettings>
#include <QWebFrame>
#include <QtTest>

#include <functional>

namespace {

// A window made as developer windows are, with their tools where the kind takes them (another
// kind than a developer window takes none), deleted at the end of the test.
struct Window {
    // The same developer context is passed whatever uiMode is, so in these tests a missing chrome
    // comes from the mode and not from the context.
    explicit Window(int uiMode = 0, bool graphicsBased = false)
    {
        WindowOptions options;
        options.useUiMode = uiMode;
        options.useGraphicsView = graphicsBased;
        window = new LauncherWindow(nullptr, &options, nullptr, nullptr,
                                    DeveloperTools::developerContext(WindowContext::ofProcess()));
        window->resize(800, 600);
        window->show();
    }
    // The QPointer turns null when the window is destroyed, so this deletes nothing if the window
    // has already gone during the test.
    ~Window() { delete window.data(); }
    LauncherWindow* operator->() const { return window; }

    // Returns whether loadFinished arrived within 10 seconds, not whether the load succeeded. The
    // spy is made before setHtml() because the signal may come during that call; wait() alone
    // would then wait for a second one.
    bool show(const QString& html)
    {
        QSignalSpy finished(window->page(), &QWebPage::loadFinished);
        window->page()->mainFrame()->setHtml(html, QUrl("http://127.0.0.1/"));
        return !finished.isEmpty() || finished.wait(10000);
    }
    DeveloperTools* tools() const { return DeveloperTools::of(window); }
    // Null for a window without tools, so a test can compare the result instead of reaching
    // through a null tools().
    DeveloperChrome* chrome() const { return tools() ? tools()->chrome() : nullptr; }

    QPointer<LauncherWindow> window;
};

// Every menu entry as "menu/entry [shortcut] (check state)", submenus as paths, "-" for separators.
void flatten(const QString& path, const QList<QAction*>& actions, QStringList* lines)
{
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            lines->append(path + "/-");
            continue;
        }
        QString line = path + "/" + action->text();
        // An action without a shortcut gets no brackets and one that cannot be checked gets no
        // state, so a checked "Save Cookies on Disk" under "/&Settings" becomes "/&Settings/Save
        // Cookies on Disk (on)".
        if (!action->shortcut().isEmpty())
            line += " [" + action->shortcut().toString(QKeySequence::PortableText) + "]";
        if (action->isCheckable())
            line += action->isChecked() ? " (on)" : " (off)";
        lines->append(line);
        // The submenu's own line is already in the list, so a title comes before its entries, and
        // the entries carry the title in their path.
        if (action->menu())
            flatten(path + "/" + action->text(), action->menu()->actions(), lines);
    }
}

QStringList menuLayout(LauncherWindow* window)
{
    QStringList lines;
    // The empty path makes each line start with a slash. Visibility is not looked at, so the
    // Format menu is listed even while it is hidden.
    flatten(QString(), window->menuBar()->actions(), &lines);
    return lines;
}

// Answers the next modal dialog with answer, from the event loop that the dialog runs.
void answerNextDialog(const std::function<void(QWidget*)>& answer)
{
    // Call this before the code that opens the dialog, since that code does not return until the
    // dialog closes. The timer and the clock are on the heap because they outlive this function;
    // the lambda frees both on its last run.
    auto* poll = new QTimer;
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(poll, &QTimer::timeout, [poll, waited, answer] {
        QWidget* dialog = QApplication::activeModalWidget();
        // With no dialog yet, the next tick tries again 20 ms later. After 10 seconds the poll
        // ends without calling answer, so a test has to check something that its answer sets.
        if (!dialog && waited->elapsed() < 10000)
            return;
        // Polling stops before answer runs: answer may run an event loop of its own, and another
        // tick would then read the deleted clock. The timer is still emitting its own signal here,
        // hence deleteLater() and not delete.
        poll->stop();
        poll->deleteLater();
        delete waited;
        if (dialog)
            answer(dialog);
    });
    poll->start(20);
}

// Answers a file dialog with path.
void chooseFile(QWidget* dialog, const QString& path)
{
    // A dialog of another type is closed and left unanswered, which lets the call that opened it
    // return and the test go on to its checks.
    auto* files = qobject_cast<QFileDialog*>(dialog);
    if (!files) {
        dialog->close();
        return;
    }
    // Typed as a person would: selectFile() would move the dialog to another directory, and
    // the dialog applies that late.
    auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Without that field nothing is typed and the dialog is rejected below, which its opener sees
    // as a cancelled choice.
    if (name)
        name->setText(path);
    // QDialog::done() is public and virtual, so the call through the base class still runs
    // QFileDialog's own version. It ends the dialog directly, without accept() and the checks that
    // accept() makes of the typed name.
    static_cast<QDialog*>(files)->done(name ? QDialog::Accepted : QDialog::Rejected); // its done() is hidden
}

QColor fieldColour(QLineEdit* edit)
{
    // Asks the field which palette role it paints its background with instead of assuming one,
    // then reads that role's colour.
    return edit->palette().color(edit->backgroundRole());
}

QImage render(QWebPage* page)
{
    QImage image(page->viewportSize(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels. Without the fill, two renders of the same page could
    // differ wherever the page paints nothing, and the comparisons in highlightAllOnAndOff() would
    // mean little.
    image.fill(Qt::white);
    QPainter painter(&image);
    page->mainFrame()->render(&painter);
    return image;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and in one process. Windows are
// made anew in each test, but the settings file and the static values of QWebSettings carry over
// from one test to the next.
class tst_DeveloperChrome : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env.reset(new TestEnvironment("[SETTINGS]\n"));
        registerNetworkAccessManagerFactory(getNetworkAccessManagerFactory());
        qputenv("HOME", m_settingsDir.path().toLocal8Bit()); // downloads are proposed there
        // QSettings() without arguments builds its file name from these names, the default format
        // and the user path, so all of them are set before the first window is made. The path lies
        // in a new temporary directory, so no settings of an earlier run or of the user's own
        // account are read or changed.
        QCoreApplication::setOrganizationName("YVKTest");
        QCoreApplication::setApplicationName("tst_developerchrome");
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    }

    void onlyDeveloperWindowsHaveChrome_data()
    {
        QTest::addColumn<int>("uiMode");
        QTest::addColumn<bool>("hasChrome");
        QTest::newRow("developer") << 0 << true;
        QTest::newRow("full screen") << 1 << false;
        QTest::newRow("application") << 2 << false;
    }

    void onlyDeveloperWindowsHaveChrome()
    {
        QFETCH(int, uiMode);
        QFETCH(bool, hasChrome);
        Window window(uiMode);
        QCOMPARE(window.chrome() != nullptr, hasChrome);
        // A missing bar and a bar without entries count alike as no menus. The bar is searched for
        // with findChild() because QMainWindow::menuBar() creates one when there is none.
        QMenuBar* bar = window->findChild<QMenuBar*>();
        QCOMPARE(bar && !bar->actions().isEmpty(), hasChrome);
        QCOMPARE(window->findChild<FindBar*>() != nullptr, hasChrome);
    }

    // A TV window, made as the manager makes every application's (ui mode 2, the process's own
    // context), carries no developer tool and takes none: no menus, no find bar, and a page's
    // download request fetches nothing. The command line's developer window has them, and so do
    // the windows it opens.
    void tvWindowHasNoDeveloperTools()
    {
        WindowOptions application;
        // Pins the default that the test depends on: the window below is made from untouched
        // options.
        QCOMPARE(application.useUiMode, 2);
        QPointer<LauncherWindow> tv = new LauncherWindow(nullptr, &application);
        QVERIFY(!DeveloperTools::of(tv));
        // Having no tools from the start is not enough; asking for them outright must be refused
        // as well.
        QVERIFY(!DeveloperTools::attach(tv));
        QVERIFY(!tv->findChild<FindBar*>());
        QMenuBar* bar = tv->findChild<QMenuBar*>();
        QVERIFY(!bar || bar->actions().isEmpty());
        // Handlers connected in the ordinary way on this thread have run by the time emit returns,
        // so whatever they created can be looked for at once. No server has to answer at the
        // address.
        emit tv->page()->downloadRequested(QNetworkRequest(QUrl("http://127.0.0.1:1/file.bin")));
        QVERIFY(!tv->findChild<DownloadSaver*>());
        // Only direct children count: a manager made for a download would hang on the window
        // itself, while one deeper in the tree may belong to the page.
        QVERIFY(!tv->findChild<QNetworkAccessManager*>(QString(), Qt::FindDirectChildrenOnly));
        delete tv.data();

        // These are the same default options, with ui mode 2, yet the window comes out with mode
        // 0, so openUrls() must set the mode itself.
        const QList<LauncherWindow*> opened = DeveloperSession::openUrls(WindowOptions(), {"about:blank"});
        QCOMPARE(opened.size(), 1);
        QPointer<LauncherWindow> developer = opened.first();
        QCOMPARE(developer->windowOptions().useUiMode, 0);
        QVERIFY(DeveloperTools::of(developer) && DeveloperTools::of(developer)->chrome());
        QVERIFY(developer->findChild<FindBar*>());
        // A window opened from the tools must have tools of its own. Neither window is held by the
        // Window struct, so both are deleted by hand below.
        QPointer<LauncherWindow> sibling = DeveloperTools::of(developer)->newWindow();
        QVERIFY(DeveloperTools::of(sibling));
        delete sibling.data();
        delete developer.data();
    }

    // A hovered link shows in a developer window's status bar, with its trace line; a TV window
    // gets no status bar from it.
    void hoveredLinksShowOnlyInDeveloperWindows()
    {
        // Made before the signal is emitted, so that it is in place when the hover handler writes
        // its trace line.
        TraceRecorder traces;
        Window developer;
        emit developer->page()->linkHovered("http://127.0.0.1/next", "Next page", QString());
        QCOMPARE(developer->statusBar()->currentMessage(), QString("http://127.0.0.1/next"));
        QVERIFY(TraceRecorder::contains("LauncherWindow::showLinkHover[")
                && TraceRecorder::contains("link=http://127.0.0.1/next"));

        Window application(2);
        emit application->page()->linkHovered("http://127.0.0.1/next", QString(), QString());
        // statusBar() of a QMainWindow would create the missing bar, so the check looks among the
        // children instead.
        QVERIFY(!application->findChild<QStatusBar*>());
    }

    // Every menu and entry in order, with shortcuts and the check states of a fresh window.
    void menusHaveTheirEntriesInOrder()
    {
        Window window;
        // The lines have the form that flatten() gives them, with the ampersand before a mnemonic
        // letter. Lists are compared by length and position, so an entry that is added, moved,
        // renamed or given another default state in the chrome needs the same change at the same
        // place here.
        const QStringList expected = {
            "/&File",
            "/&File/New Window [Ctrl+N]",
            "/&File/Open File... [Ctrl+O]",
            "/&File/Open Location... [Ctrl+L]",
            "/&File/Close Window [Ctrl+F4]",
            "/&File/-",
            "/&File/Take Screen Shot...",
            "/&File/Print... [Ctrl+P]",
            "/&File/-",
            "/&File/Quit [Ctrl+Q]",
            "/&Edit",
            "/&Edit/Undo [Ctrl+Z]",
            "/&Edit/Redo [Ctrl+Y]",
            "/&Edit/-",
            "/&Edit/Cut [Ctrl+X]",
            "/&Edit/Copy [Ctrl+C]",
            "/&Edit/Paste [Ctrl+V]",
            "/&Edit/-",
            "/&Edit/&Find [Ctrl+F]",
            "/&Edit/-",
            "/&Edit/Set Editable (off)",
            "/&Edit/Clear Cookies",
            "/&View",
            "/&View/Stop [Esc]",
            "/&View/Reload [F5]",
            "/&View/-",
            "/&View/Zoom &In [Ctrl++]",
            "/&View/Zoom &Out [Ctrl+-]",
            "/&View/Reset Zoom [Ctrl+0]",
            "/&View/Zoom Text Only (off)",
            "/&View/-",
            "/&View/Dump HTML",
            "/F&ormat",
            "/F&ormat/Bold [Ctrl+B] (off)",
            "/F&ormat/Italic [Ctrl+I] (off)",
            "/F&ormat/Underline [Ctrl+U] (off)",
            "/F&ormat/Writing Direction",
            "/F&ormat/Writing Direction/Default",
            "/F&ormat/Writing Direction/Left to Right (off)",
            "/F&ormat/Writing Direction/Right to Left (off)",
            "/&Window",
            "/&Window/Toggle FullScreen [F11] (off)",
            "/&Develop",
            "/&Develop/QGraphicsView",
            "/&Develop/QGraphicsView/Toggle use of QGraphicsView (off)",
            "/&Develop/QGraphicsView/Toggle Accelerated Compositing (on)",
            "/&Develop/QGraphicsView/Toggle Resizes To Contents Mode (off)",
            "/&Develop/QGraphicsView/Toggle Tiled Backing Store (off)",
            "/&Develop/QGraphicsView/Change Viewport Update Mode",
            "/&Develop/QGraphicsView/Change Viewport Update Mode/FullViewportUpdate (off)",
            "/&Develop/QGraphicsView/Change Viewport Update Mode/MinimalViewportUpdate (on)",
            "/&Develop/QGraphicsView/Change Viewport Update Mode/SmartViewportUpdate (off)",
            "/&Develop/QGraphicsView/Change Viewport Update Mode/BoundingRectViewportUpdate (off)",
            "/&Develop/QGraphicsView/Change Viewport Update Mode/NoViewportUpdate (off)",
            "/&Develop/QGraphicsView/-",
            "/&Develop/QGraphicsView/Animated Flip",
            "/&Develop/QGraphicsView/Animated Y-Flip",
            "/&Develop/QGraphicsView/Clone Window",
            "/&Develop/QGraphicsView/-",
            "/&Develop/QGraphicsView/Show FPS (off)",
            "/&Develop/Toggle WebGL (off)",
            "/&Develop/Toggle Spatial Navigation [Ctrl+Shift+S] (off)",
            "/&Develop/Toggle Frame Flattening (off)",
            "/&Develop/Toggle touch mocking [Ctrl+Alt+T] (off)",
            "/&Develop/-",
            "/&Develop/Enable Local Storage (off)",
            "/&Develop/Enable Offline Storage Database (off)",
            "/&Develop/Enable Offline Web Application Cache (off)",
            "/&Develop/Set Offline Storage Default Quota Size (on)",
            "/&Develop/-",
            "/&Develop/Change User Agent [Ctrl+Shift+U]",
            "/&Develop/Select Elements...",
            "/&Develop/Show Web Inspector [Ctrl+Alt+I] (off)",
            "/&Develop/-",
            "/&Develop/Load URLs from file",
            "/&Settings",
            "/&Settings/Use Disk Cache (off)",
            "/&Settings/Disable Auto Load Images (off)",
            "/&Settings/Disable Plugins (on)",
            "/&Settings/Enable interrupting js scripts (off)",
            "/&Settings/Enable js popup windows (off)",
            "/&Settings/Save Cookies on Disk (on)",
        };
        QCOMPARE(menuLayout(window.window), expected);
    }

    void formatMenuFollowsEditable()
    {
        Window window;
        QVERIFY(!window.chrome()->formatAction()->isVisible());
        // One call has to change two things together: the page becomes editable and the Format
        // menu appears. Switching it off must hide the menu again.
        window.chrome()->setEditable(true);
        QVERIFY(window->page()->isContentEditable());
        QVERIFY(window.chrome()->formatAction()->isVisible());
        window.chrome()->setEditable(false);
        QVERIFY(!window.chrome()->formatAction()->isVisible());
    }

    void zoomSteps_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("expected");
        QTest::newRow("in from 100") << QStringList{"in"} << 110;
        QTest::newRow("out from 100") << QStringList{"out"} << 90;
        // Eight equal steps of 10 would end at 180, so the expected 300 shows that the steps grow
        // wider on the way up. QVector's size-and-value constructor repeats the word, and toList()
        // makes it fit a QStringList.
        QTest::newRow("in from 300 stays") << QStringList(QVector<QString>(8, "in").toList()) << 300;
        QTest::newRow("out from 30 stays") << QStringList(QVector<QString>(7, "out").toList()) << 30;
        QTest::newRow("reset") << QStringList{"in", "in", "reset"} << 100;
    }

    void zoomSteps()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, expected);
        Window window;
        QVERIFY(window.show("<p>zoom</p>"));
        ZoomController* zoom = window.chrome()->zoom();
        // Any word other than "in" and "out" resets the zoom. The steps run on one controller, so
        // each starts from the level that the last one left.
        for (const QString& step : steps) {
            if (step == "in")
                zoom->zoomIn();
            else if (step == "out")
                zoom->zoomOut();
            else
                zoom->resetZoom();
        }
        QCOMPARE(zoom->zoomPercent(), expected);
        // The percentage must also reach the page: 110 has to appear as a factor of about 1.1. The
        // tolerance is there because 1.1 has no exact binary form.
        QVERIFY(qAbs(window->page()->mainFrame()->zoomFactor() - expected / 100.0) < 1e-6);
    }

    // On a graphics view with the tiled backing store the item scales in an animation and the
    // page's own zoom stays.
    void animatedZoomWithTiledBackingStore()
    {
        Window window(0, true);
        QVERIFY(window.show("<p>zoom</p>"));
        window.chrome()->toggleTiledBackingStore(true);
        // The cast holds because the window was made with graphicsBased set, so its view is the
        // graphics one.
        GraphicsWebView* item = static_cast<WebViewGraphicsBased*>(window->getView())->graphicsWebView();
        window.chrome()->zoomIn();
        QCOMPARE(item->scale(), 1.0); // the animation has only begun
        // The QTRY macros run the event loop while they wait, and the animation needs that loop to
        // advance from 1.0 to 1.1.
        QTRY_COMPARE(item->scale(), 1.1);
        // A backing store left frozen after the animation would fail here. It is polled too, since
        // the thaw need not come in the same step as the final scale.
        QTRY_VERIFY(!item->isTiledBackingStoreFrozen());
        QCOMPARE(window->page()->mainFrame()->zoomFactor(), 1.0);
    }

    void findColoursTheField()
    {
        Window window;
        QVERIFY(window.show("<p>hello world</p>"));
        FindBar* bar = window.chrome()->findBar();
        // showFindBar() works as a toggle: this call shows the bar and the same call at the end of
        // the test hides it.
        window.chrome()->showFindBar();
        QVERIFY(bar->isVisible());
        // The search follows the text itself: no key is pressed and no event loop runs before the
        // results are checked.
        bar->searchEdit()->setText("world");
        QCOMPARE(fieldColour(bar->searchEdit()), QColor(Qt::white));
        QCOMPARE(window->page()->selectedText(), QString("world"));
        bar->searchEdit()->setText("absent");
        QCOMPARE(fieldColour(bar->searchEdit()), QColor(255, 0, 0, 127));
        // An empty field counts as no search and not as a failed one, so the red of the last miss
        // has to go.
        bar->searchEdit()->clear();
        QCOMPARE(fieldColour(bar->searchEdit()), QColor(Qt::white));
        window.chrome()->showFindBar();
        QVERIFY(bar->isHidden());
    }

    void highlightAllOnAndOff()
    {
        Window window;
        // The viewport sets the size of the rendered images, so it is fixed before the page is
        // laid out and stays the same for all the renders.
        window->page()->setViewportSize(QSize(400, 200));
        QVERIFY(window.show("<p style='font-size:40px'>word word word</p>"));
        FindBar* bar = window.chrome()->findBar();
        window.chrome()->showFindBar();
        bar->searchEdit()->setText("word");
        // Taken after the search, so the selected first match is in every picture and only the
        // extra highlighting can make a difference.
        const QImage plain = render(window->page());
        QCheckBox* highlightAll = nullptr;
        // The box is found by its label, which has to match letter for letter, including the
        // capital L in "HighLight".
        for (QCheckBox* box : bar->findChildren<QCheckBox*>())
            if (box->text() == "HighLight All")
                highlightAll = box;
        QVERIFY(highlightAll);
        highlightAll->setChecked(true);
        QVERIFY(bar->searchFlags() & FindBar::HighlightAll);
        QVERIFY(render(window->page()) != plain);
        highlightAll->setChecked(false);
        // Switching off must restore the picture pixel for pixel, so no highlight may remain on
        // any of the three words.
        QCOMPARE(render(window->page()), plain);
    }

    // A typed agent that is not in the list is used, kept, and offered again next time.
    void typedUserAgentIsOfferedNextTime()
    {
        const QString typed = "TypedAgent/1.0 (developer)";
        // The rest proves something only if the agent is unknown at this point. The settings start
        // out empty in the temporary directory, so an earlier run cannot have left it there.
        QVERIFY(!UserAgentDialog::choices().contains(typed));
        Window window;
        answerNextDialog([typed](QWidget* dialog) {
            auto* agents = qobject_cast<UserAgentDialog*>(dialog);
            if (!agents) {
                dialog->close();
                return;
            }
            // Only the text of the editable box is set; no item is added to its list, so the
            // dialog has to take the agent from the text when it is accepted.
            agents->comboBox()->setEditText(typed);
            agents->accept();
        });
        window.chrome()->showUserAgentDialog();
        QCOMPARE(window->pageExtSettings()->userAgentForUrl(QUrl()), typed);

        QString offered;
        // Capturing offered by reference works because showUserAgentDialog() returns only after
        // the dialog has closed.
        answerNextDialog([&offered](QWidget* dialog) {
            if (auto* agents = qobject_cast<UserAgentDialog*>(dialog))
                offered = agents->comboBox()->currentText();
            // Closed and not accepted: this visit only reads what the dialog offers and applies
            // nothing.
            dialog->close();
        });
        window.chrome()->showUserAgentDialog();
        QCOMPARE(offered, typed);
        QVERIFY(UserAgentDialog::choices().contains(typed));

        // A sample from the list is used but not kept as the custom agent.
        const QString sample = UserAgentDialog::choices().first();
        answerNextDialog([sample](QWidget* dialog) {
            auto* agents = qobject_cast<UserAgentDialog*>(dialog);
            if (!agents) {
                dialog->close();
                return;
            }
            agents->comboBox()->setEditText(sample);
            agents->accept();
        });
        window.chrome()->showUserAgentDialog();
        QCOMPARE(window->pageExtSettings()->userAgentForUrl(QUrl()), sample);
        // The window now uses the sample, while the stored custom agent is still the typed one.
        // The two values are kept apart, so picking from the list does not lose what was typed
        // before.
        QCOMPARE(QSettings().value("CustomUserAgent").toString(), typed);
    }

    // Switching the view kind while the page holds a plug-in widget in the old view rebuilds
    // the view and the chrome, and the page and the window live on.
    void viewSwitchUnderAPlugInPage()
    {
        const QString plugInPage = "<p>plug-in</p><object type='application/x-qt-plugin' classid='QLabel'"
                                   " width='50' height='20'></object>";
        Window window;
        // A fresh window has plug-ins disabled, as the checked "Disable Plugins" entry in the menu
        // test shows. Without this line no QLabel would be created for the object element.
        setPlatformAttribute(window->page()->settings(), PlatformWebAttribute::PluginsEnabled, true);
        QVERIFY(window.show(plugInPage));
        // Makes sure that the plug-in's widget really sits inside the old view before the first
        // switch; it may appear a little after the load has finished, hence the polling.
        QTRY_VERIFY(window->getView()->findChild<QLabel*>());
        // Two switches in each direction, so both kinds of view are left and entered with the
        // plug-in page loaded.
        for (bool graphicsBased : {true, false, true, false}) {
            window.chrome()->toggleWebView(graphicsBased);
            QCOMPARE(window->isGraphicsBased(), graphicsBased);
            // Lets queued events and deferred deletions left by the switch run before the page is
            // used again; a late effect of the old view would show up here.
            QTest::qWait(100);
            // Loads the plug-in page into the new view, so the next switch again starts with a
            // plug-in present.
            QVERIFY(window.show(plugInPage));
            const QString entry = "/&Develop/QGraphicsView/Toggle use of QGraphicsView (%1)";
            // The menus are read from the window anew, which shows that the rebuilt chrome has its
            // entries and that the check state follows the view now in use.
            QVERIFY(menuLayout(window.window).contains(entry.arg(graphicsBased ? "on" : "off")));
        }
        QVERIFY(window.show("<p>after</p>"));
        QCOMPARE(window->page()->mainFrame()->toPlainText(), QString("after"));
    }

    void newAndClonedWindows()
    {
        Window window(0, true);
        QPointer<LauncherWindow> fresh = window.tools()->newWindow();
        QVERIFY(fresh);
        QVERIFY(DeveloperTools::of(fresh)->chrome());
        // This is what sets the two apart: a new window has a page of its own, while a clone looks
        // at the same scene as the window it came from.
        QVERIFY(fresh->page() != window->page());
        QPointer<LauncherWindow> clone = window.tools()->cloneWindow();
        QVERIFY(clone);
        QCOMPARE(static_cast<QGraphicsView*>(clone->getView())->scene(),
                 static_cast<QGraphicsView*>(window->getView())->scene());
        // The clone is deleted here, ahead of the window whose scene it shares; that one goes only
        // at the end of the function.
        delete clone.data();
        delete fresh.data();
        Window plain;
        QVERIFY(!plain.tools()->cloneWindow()); // offered only with the graphics view
    }

    void selectElementsMarksTheMatches()
    {
        Window window;
        QVERIFY(window.show("<p>one</p><p>two</p><div>three</div>"));
        // QVERIFY and QCOMPARE return from the lambda here, not from the test function, but a
        // failure is still recorded for the running test.
        answerNextDialog([](QWidget* dialog) {
            auto* input = qobject_cast<QInputDialog*>(dialog);
            QVERIFY(input);
            QCOMPARE(input->textValue(), QString("a"));
            input->setTextValue("p");
            input->accept();
        });
        window.chrome()->selectElements();
        // The loop would pass without checking anything if no paragraph were found; the count of 2
        // in the status bar text covers that case. The div must stay without a background of its
        // own.
        const QWebElementCollection marked = window->page()->mainFrame()->findAllElements("p");
        for (const QWebElement& element : marked)
            QCOMPARE(element.styleProperty("background-color", QWebElement::InlineStyle), QString("yellow"));
        QVERIFY(window->page()->mainFrame()->findFirstElement("div").styleProperty(
                    "background-color", QWebElement::InlineStyle).isEmpty());
        QCOMPARE(window->statusBar()->currentMessage(), QString("2 element(s) selected"));
    }

    void offlineStorageQuota()
    {
        Window window;
        answerNextDialog([](QWidget* dialog) {
            auto* input = qobject_cast<QInputDialog*>(dialog);
            QVERIFY(input);
            input->setIntValue(12345);
            input->accept();
        });
        window.chrome()->setOfflineStorageDefaultQuota();
        // The quota belongs to the process and not to the window, so it is read from QWebSettings,
        // and the last value set here outlives this test.
        QCOMPARE(QWebSettings::offlineStorageDefaultQuota(), qint64(12345));
        // A cancelled dialog changes nothing.
        answerNextDialog([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
        window.chrome()->setOfflineStorageDefaultQuota();
        QCOMPARE(QWebSettings::offlineStorageDefaultQuota(), qint64(12345));
        // A configured quota is set without asking.
        window->editableWindowOptions().offlineStorageDefaultQuota = 4096;
        // No answer is armed for this call, so a dialog that opened all the same would leave it
        // waiting.
        window.chrome()->setOfflineStorageDefaultQuota();
        QCOMPARE(QWebSettings::offlineStorageDefaultQuota(), qint64(4096));
    }

    void screenshotIsSavedAsPng()
    {
        Window window;
        QVERIFY(window.show("<p style='background:red'>shot</p>"));
        const QString path = m_settingsDir.filePath("shot.png");
        answerNextDialog([path](QWidget* dialog) { chooseFile(dialog, path); });
        window.chrome()->screenshot();
        QImage saved(path, "png");
        QVERIFY(!saved.isNull());
        // The picture covers the view alone, without the menu bar and status bar around it.
        QCOMPARE(saved.size(), window->getView()->size());
        QLabel* preview = nullptr;
        // The preview is a window of its own and not part of the launcher window, so it is
        // searched for by object name among all top-level widgets.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "ScreenshotPreview")
                preview = static_cast<QLabel*>(widget);
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), "Screenshot - Saved at " + path);
        preview->close();
    }

    // A download is fetched, saved where the developer says, and reported; an unwritable target
    // is reported as a failure.
    void downloadIsSaved_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("report");
        // downloadIsSaved() compares with endsWith(), so the leading space leaves room for the
        // part of the message that comes before it.
        QTest::newRow("saved") << true << " downloaded successfully.";
        QTest::newRow("unwritable") << false << "Download failed.";
    }

    void downloadIsSaved()
    {
        QFETCH(bool, writable);
        QFETCH(QString, report);
        HttpTestServer server;
        server.respond("/files/data.bin", "Content-Type: application/octet-stream\r\n", "payload");
        QVERIFY(server.start());
        Window window;
        // The missing parent directories make the second path fail to open for writing, whatever
        // rights the test runs with.
        const QString path = writable ? m_settingsDir.filePath("data.bin") : m_settingsDir.filePath("no/such/dir/x");
        QString proposed;
        QString shown;
        // Two dialogs come one after the other: the file dialog, then the message box. The second
        // answer is armed only once chooseFile() has ended the first dialog; a poll started
        // earlier could take the file dialog for the message box.
        answerNextDialog([&](QWidget* dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog))
                proposed = files->selectedFiles().value(0);
            chooseFile(dialog, path);
            answerNextDialog([&](QWidget* box) {
                if (auto* message = qobject_cast<QMessageBox*>(box))
                    shown = message->text();
                box->close();
            });
        });
        emit window->page()->downloadRequested(QNetworkRequest(server.url("/files/data.bin")));
        // The fetch goes on after emit has returned, so the event loop has to run until the report
        // is there. The lambdas write to locals of this function and count on it still waiting
        // here.
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 15000);
        QVERIFY2(shown.endsWith(report), qPrintable(shown));
        // The proposed name is the last part of the URL's path, and it is checked in both rows,
        // even where the file then goes elsewhere.
        QCOMPARE(QFileInfo(proposed).fileName(), QString("data.bin"));
        if (writable) {
            QFile saved(path);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(saved.readAll(), QByteArray("payload"));
        }
    }

    void printPreviewPrintsThePage()
    {
        Window window;
        QVERIFY(window.show("<p>print me</p>"));
        bool previewed = false;
        answerNextDialog([&previewed](QWidget* dialog) {
            // Recognises the preview by its type and closes it, so nothing is sent to a printer.
            // The flag also stays false if no dialog turns up.
            previewed = qobject_cast<QPrintPreviewDialog*>(dialog) != nullptr;
            dialog->close();
        });
        window.chrome()->print();
        QVERIFY(previewed);
    }

    void diskCacheSwitchesTheNetworkManager()
    {
        Window window;
        // The cast gives null if the page has another kind of network manager, and the test then
        // stops before using it.
        auto* network = qobject_cast<orlixNetwork*>(window->page()->networkAccessManager());
        QVERIFY(network);
        window.chrome()->setDiskCache(true);
        QVERIFY(network->cache());
        QVERIFY(window->windowOptions().useDiskCache);
        // network is not fetched again, so this shows the cache being taken off the same manager
        // that it was given to.
        window.chrome()->setDiskCache(false);
        QVERIFY(!network->cache());
    }

private:
    QScopedPointer<TestEnvironment> m_env;
    // Created with the test object, so its path is ready in initTestCase(). The settings, the
    // screenshot and the download go into it, and it removes them when it is destroyed.
    QTemporaryDir m_settingsDir;
};

// The generated moc code is included below because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_MAIN(tst_DeveloperChrome)
#include "tst_developerchrome.moc"
