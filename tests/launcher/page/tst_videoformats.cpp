// The video TV applications ship plays in a page's <video>: the demo's clip in Theora/Ogg and in
// H.264 with AAC sound in MP4, decoded by the engine's media framework with the plug-ins the
// install script brings.
#include "page/webpage.h"
#include "pageprobe.h"
#include "testenvironment.h"

#include <QWebFrame>
#include <QtTest>

class tst_VideoFormats : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_env.reset(new TestEnvironment("[SETTINGS]\n")); }

    void clipPlays_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("type");
        QTest::newRow("Theora in Ogg") << "clip.ogv" << "video/ogg";
        QTest::newRow("H.264 and AAC in MP4") << "clip.mp4" << "video/mp4; codecs=\"avc1.4D401E, mp4a.40.2\"";
    }

    void clipPlays()
    {
        QFETCH(QString, file);
        QFETCH(QString, type);
        WebPage page;
        const QUrl clip = QUrl::fromLocalFile(qEnvironmentVariable("YVK_SOURCE_DIR") + "/demo/media/" + file);
        QVERIFY(setHtmlAndWait(&page, QString("<video id=v muted src='%1'></video>").arg(clip.toString()),
                               QUrl("file:///")));
        QWebFrame* frame = page.mainFrame();
        QVERIFY2(frame->evaluateJavaScript(QString("v.canPlayType('%1')").arg(type)).toString() != "",
                 "the engine does not know the type");
        frame->evaluateJavaScript("v.play()");
        // Frames are decoded and time goes on: the clip really plays, not only its header is read.
        QTRY_VERIFY_WITH_TIMEOUT(frame->evaluateJavaScript("v.currentTime > 0.5 && v.videoWidth === 640"
                                                           " && v.videoHeight === 360 && !v.error")
                                     .toBool(),
                                 20000);
    }

private:
    QScopedPointer<TestEnvironment> m_env;
};

QTEST_MAIN(tst_VideoFormats)
#include "tst_videoformats.moc"
