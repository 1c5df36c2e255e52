// The DirectFB display layer configured at start-up from the resolution variables.
#include "displaylayer.h"
#include "system/fakedirectfb.h"

#include <QtTest>

#include <algorithm>

class tst_DisplayLayer : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        for (const char* name : {"WEB_RESOLUTION_WIDTH", "WEB_RESOLUTION_HEIGHT", "DFB_LAYER"})
            qunsetenv(name);
    }

    void configured_data()
    {
        QTest::addColumn<QByteArray>("width");
        QTest::addColumn<QByteArray>("height");
        QTest::addColumn<QByteArray>("layer");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("layerCall");
        QTest::newRow("hexadecimal width, default layer") << QByteArray("0x500") << QByteArray("720") << QByteArray()
                                                          << QSize(1280, 720) << "GetDisplayLayer 1";
        QTest::newRow("octal height, layer given") << QByteArray("1920") << QByteArray("02070") << QByteArray("2")
                                                   << QSize(1920, 1080) << "GetDisplayLayer 2";
    }

    void configured()
    {
        QFETCH(QByteArray, width);
        QFETCH(QByteArray, height);
        QFETCH(QByteArray, layer);
        QFETCH(QSize, size);
        QFETCH(QString, layerCall);
        qputenv("WEB_RESOLUTION_WIDTH", width);
        qputenv("WEB_RESOLUTION_HEIGHT", height);
        if (!layer.isEmpty())
            qputenv("DFB_LAYER", layer);

        FakeDirectFB fake;
        configureDisplayLayer(fake.directFB(), "WEB_RESOLUTION_WIDTH", "WEB_RESOLUTION_HEIGHT");
        const std::vector<std::string>& calls = fake.calls();
        QVERIFY(std::find(calls.begin(), calls.end(), layerCall.toStdString()) != calls.end());
        QVERIFY(std::find(calls.begin(), calls.end(), "SetCooperativeLevel " + std::to_string(DLSCL_ADMINISTRATIVE))
                != calls.end());
        QCOMPARE(fake.setConfigurations().size(), size_t(1));
        const DFBDisplayLayerConfig& config = fake.setConfigurations().front();
        QCOMPARE(QSize(config.width, config.height), size);
        QCOMPARE(config.pixelformat, DSPF_ARGB);
        QCOMPARE(config.buffermode, DLBM_BACKVIDEO);
        QCOMPARE(config.options, DLOP_ALPHACHANNEL);
        QCOMPARE(int(config.flags), int(DLCONF_WIDTH | DLCONF_HEIGHT | DLCONF_PIXELFORMAT | DLCONF_BUFFERMODE | DLCONF_OPTIONS));
    }

    void untouchedWithOnlyOneSize()
    {
        qputenv("WEB_RESOLUTION_WIDTH", "1280");
        FakeDirectFB fake;
        configureDisplayLayer(fake.directFB(), "WEB_RESOLUTION_WIDTH", "WEB_RESOLUTION_HEIGHT");
        QVERIFY(fake.calls().empty());
        configureDisplayLayer(nullptr, "WEB_RESOLUTION_WIDTH", "WEB_RESOLUTION_HEIGHT");
    }
};

QTEST_APPLESS_MAIN(tst_DisplayLayer)
#include "tst_displaylayer.moc"
