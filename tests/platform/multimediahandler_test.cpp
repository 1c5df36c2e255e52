// Stopping every media player: each audio and video element of every frame of every live page
// is paused, whatever kind of view shows the page.
#include "toolkit/qmultimediahandler.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsWebView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

namespace {
// Media that cannot be decoded still counts as playing once play() was called: paused is false
// until something pauses it. Each pause is counted by the page itself.
const char* const kMediaScript =
    "<script>"
    "var pauses = 0;"
    "function playAll() {"
    "  var m = document.querySelectorAll('audio, video');"
    "  for (var i = 0; i < m.length; ++i) {"
    "    m[i].addEventListener('pause', function() { ++pauses; });"
    "    m[i].play();"
    "  }"
    "}"
    "function playing() {"
    "  var n = 0, m = document.querySelectorAll('audio, video');"
    "  for (var i = 0; i < m.length; ++i) if (!m[i].paused) ++n;"
    "  return n;"
    "}"
    "</script>";

// A failed open or write gives false. The file is closed when the local object goes away, before
// any page loads it.
bool writeFile(const QString& path, const QString& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content.toUtf8()) >= 0;
}

// Loads a URL into the main frame and tells whether it succeeded. A timeout leaves the spy empty,
// and the short-circuit then returns false before first() could touch the empty list.
bool loadAndWait(QWebPage* page, const QUrl& url)
{
    // The spy has to exist before load() starts, or an early loadFinished would be missed.
    QSignalSpy finished(page, &QWebPage::loadFinished);
    page->mainFrame()->load(url);
    return finished.wait(20000) && finished.first().first().toBool();
}

// A script without a numeric result gives 0, which is why playAll() can be run through here and
// its result ignored.
int evaluateInt(QWebFrame* frame, const char* script)
{
    return frame->evaluateJavaScript(QString::fromLatin1(script)).toInt();
}
} // namespace

class MultimediaHandlerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pausesMediaInEveryFrameOfEveryPage();

private:
    QTemporaryDir m_dir;
};

void MultimediaHandlerTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Two elements: main.html and child.html hold both, item.html only a video, which makes 2 + 2
    // + 1 = 5 players in all. The media file is never created.
    const QString body = QString::fromLatin1("<audio src='missing.ogg'></audio>"
                                             "<video src='missing.ogg'></video>");
    QVERIFY(writeFile(m_dir.filePath("child.html"), QLatin1String(kMediaScript) + body));
    QVERIFY(writeFile(m_dir.filePath("main.html"),
                      QLatin1String(kMediaScript) + body + "<iframe src='child.html'></iframe>"));
    QVERIFY(writeFile(m_dir.filePath("item.html"),
                      QLatin1String(kMediaScript) + "<video src='missing.ogg'></video>"));
}

// Shows one page in a widget and one in a graphics item, starts all five players, stops them with
// one call and checks each frame by itself.
void MultimediaHandlerTest::pausesMediaInEveryFrameOfEveryPage()
{
    QWebView view;
    QVERIFY(loadAndWait(view.page(), QUrl::fromLocalFile(m_dir.filePath("main.html"))));
    QGraphicsScene scene;
    QGraphicsView graphicsView(&scene);
    auto* item = new QGraphicsWebView;
    scene.addItem(item);
    QVERIFY(loadAndWait(item->page(), QUrl::fromLocalFile(m_dir.filePath("item.html"))));

    QWebFrame* mainFrame = view.page()->mainFrame();
    // The child frame must be there already, because its two players are part of the expected
    // total.
    QCOMPARE(mainFrame->childFrames().size(), 1);
    QWebFrame* childFrame = mainFrame->childFrames().first();
    const QList<QWebFrame*> frames = {mainFrame, childFrame, item->page()->mainFrame()};
    // Checks that the engine really implements media elements; without pause() the counts below
    // would mean nothing.
    QCOMPARE(evaluateInt(mainFrame, "typeof document.querySelector('audio').pause === 'function' ? 1 : 0"), 1);
    for (QWebFrame* frame : frames)
        evaluateInt(frame, "playAll()");
    // Proves that all five play beforehand, so the zeros after the stop cannot come from players
    // that never started.
    QCOMPARE(evaluateInt(mainFrame, "playing()") + evaluateInt(childFrame, "playing()")
                 + evaluateInt(item->page()->mainFrame(), "playing()"),
             5);

    QCOMPARE(multimediaHandler()->forceStopAllMediaPlayers(), 5);

    // The paused state is expected as soon as the call returns, hence no waiting here.
    for (QWebFrame* frame : frames)
        QCOMPARE(evaluateInt(frame, "playing()"), 0);
    // Pause events reach the page's listeners later, through the event loop, so their count is
    // polled. Exactly 5 means one event per player.
    QTRY_COMPARE_WITH_TIMEOUT(evaluateInt(mainFrame, "pauses") + evaluateInt(childFrame, "pauses")
                                  + evaluateInt(item->page()->mainFrame(), "pauses"),
                              5, 20000);
}

QTEST_MAIN(MultimediaHandlerTest)
#include "multimediahandler_test.moc"
