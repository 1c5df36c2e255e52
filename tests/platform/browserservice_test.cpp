// The browser-service library gives back the factories the browser registered, and the
// extension base makes its object reachable from the page's script on every new document.
#include "browserservice/networkaccessmanager.h"
#include "browserservice/networkaccessmanagerfactory.h"
#include "browserservice/orlixextbase.h"
#include "browserservice/orlixextfactory.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsWebView>
#include <QSignalSpy>
#include <QTest>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

namespace {
// These small subclasses stand in for what a browser would supply: a network manager and a script
// extension, each made by its own factory. The tests register the factories and check which object
// the library then hands out, load documents into a page and call the extension from script, and
// ask extensions in different hosts for their view, frame and page. The registered factories are
// shared by the whole process, so a test that sets them has to reset them before it ends.
class BrowserManager : public NetworkAccessManager
{
    Q_OBJECT
public:
    using NetworkAccessManager::NetworkAccessManager;
};

class BrowserManagerFactory : public NetworkAccessManagerFactory
{
public:
    QNetworkAccessManager* createNetworkAccessManager(QObject* parent) const override
    {
        return new BrowserManager(parent);
    }
};

class ScriptExtension : public OrlixExtBase
{
    Q_OBJECT
public:
    using OrlixExtBase::OrlixExtBase;
public slots:
    // It has to be a public slot, since Qt exposes those to the page's script.
    QString whoami() { return QStringLiteral("yvk"); }
};

class ScriptExtensionFactory : public OrlixExtFactory
{
public:
    QObject* createExtObj(QObject* parent, QWebPage* page) const override
    {
        return new ScriptExtension(parent, page);
    }
};

// The spy is created before setHtml because the load may finish inside that call; a wait started
// afterwards would then miss the signal and run into its 20 second limit.
bool setHtmlAndWait(QWebPage* page, const QString& html)
{
    QSignalSpy finished(page, &QWebPage::loadFinished);
    page->mainFrame()->setHtml(html);
    return !finished.isEmpty() || finished.wait(20000);
}

// The result is turned into a string, so a script that yields no value gives an empty one rather
// than an error.
QString evaluate(QWebPage* page, const QString& script)
{
    return page->mainFrame()->evaluateJavaScript(script).toString();
}
} // namespace

class BrowserServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void registriesGiveBackWhatWasRegistered();
    void extensionIsReachableUnderItsNameInEveryDocument();
    void extensionKnowsItsHostViewOfEitherKind();
};

void BrowserServiceTest::registriesGiveBackWhatWasRegistered()
{
    QObject parent;
    // Expects a process in which nothing has been registered yet. Qt Test runs the slots in the
    // order of their declaration, so this test must stay first or others must clean up after
    // themselves.
    QCOMPARE(getOrlixExtFactory(), nullptr);
    QNetworkAccessManager* plain = createNetworkAccessManager(&parent);
    // Without a factory the library makes its plain manager. The casts tell the two classes apart,
    // and the parent check shows who will delete the object.
    QVERIFY(qobject_cast<NetworkAccessManager*>(plain));
    QVERIFY(!qobject_cast<BrowserManager*>(plain));
    QCOMPARE(plain->parent(), &parent);

    BrowserManagerFactory managerFactory;
    ScriptExtensionFactory extensionFactory;
    registerOrlixExtFactory(&extensionFactory);
    registerNetworkAccessManagerFactory(&managerFactory);
    QCOMPARE(getOrlixExtFactory(), &extensionFactory);
    QNetworkAccessManager* made = createNetworkAccessManager(&parent);
    QVERIFY(qobject_cast<BrowserManager*>(made));
    QCOMPARE(made->parent(), &parent);

    // The factories are local variables and the registry keeps their addresses, so they must be
    // taken out before this function returns.
    registerOrlixExtFactory(nullptr);
    registerNetworkAccessManagerFactory(nullptr);
    QCOMPARE(getOrlixExtFactory(), nullptr);
    QVERIFY(!qobject_cast<BrowserManager*>(createNetworkAccessManager(&parent)));
}

void BrowserServiceTest::extensionIsReachableUnderItsNameInEveryDocument()
{
    QWebPage page;
    ScriptExtensionFactory factory;
    QObject* extension = factory.createExtObj(&page, &page);
    QCOMPARE(extension->objectName(), QStringLiteral("orlixExt"));

    QVERIFY(setHtmlAndWait(&page, "<p>first</p>"));
    QCOMPARE(evaluate(&page, "orlixExt.whoami()"), QStringLiteral("yvk"));
    // A new document starts with a fresh script environment, so the second load shows that the
    // object is added again and not just once.
    QVERIFY(setHtmlAndWait(&page, "<p>second</p>"));
    QCOMPARE(evaluate(&page, "orlixExt.whoami()"), QStringLiteral("yvk"));

    // A renamed object is added under its new name from the next document on.
    extension->setObjectName(QStringLiteral("skExt"));
    QVERIFY(setHtmlAndWait(&page, "<p>third</p>"));
    QCOMPARE(evaluate(&page, "skExt.whoami()"), QStringLiteral("yvk"));
    QCOMPARE(evaluate(&page, "typeof orlixExt"), QStringLiteral("undefined"));
}

void BrowserServiceTest::extensionKnowsItsHostViewOfEitherKind()
{
    QWebView view;
    ScriptExtension inView(&view, view.page());
    QCOMPARE(inView.hostView(), &view);
    QCOMPARE(inView.hostFrame(), view.page()->mainFrame());

    QGraphicsScene scene;
    QGraphicsView graphicsView(&scene);
    auto* item = new QGraphicsWebView;
    scene.addItem(item);
    // There is no parent here, so the view can only be found through the page: from its graphics
    // item to the scene and on to the view that shows it.
    ScriptExtension inGraphicsView(nullptr, item->page());
    QCOMPARE(inGraphicsView.hostView(), &graphicsView);

    auto* page = new QWebPage;
    ScriptExtension orphan(nullptr, page);
    QCOMPARE(orphan.hostView(), nullptr);
    // The extension outlives its page here. Afterwards both accessors must give null, not the
    // address of the deleted page or its frame.
    delete page;
    QCOMPARE(orphan.hostFrame(), nullptr);
    QCOMPARE(orphan.hostPage(), nullptr);
}

// Creates the QApplication that the widgets above need. The moc include after it supplies the code
// for the Q_OBJECT classes defined in this source file.
QTEST_MAIN(BrowserServiceTest)
#include "browserservice_test.moc"
