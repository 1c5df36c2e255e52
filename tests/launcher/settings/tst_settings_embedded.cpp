// With no settings file anywhere, the launcher runs on its embedded defaults.
#include "orlixsettings.h"
#include "testenvironment.h"

#include <QMovie>
#include <QtTest>

// Checks what the launcher reads when no settings file can be found and the copy in its resources
// takes over. The start-up step points the lookup at a path with nothing behind it before any test
// asks for the settings object. The tests then query that shared object without changing it, so
// their order does not matter. The language table runs from data rows, and the last test opens the
// images and the text file bundled as resources.
class tst_SettingsEmbedded : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env.reset(new TestEnvironment());
        qputenv("YVK_SETTING", m_env->deviceRoot().toLocal8Bit() + "/no-such.ini");
    }

    void fallsBackToTheEmbeddedCopy()
    {
        QCOMPARE(orlixSettings::getInstance()->settingsPath(), QString(":/YVKLauncher.ini"));
    }

    void globalSectionsAreCached()
    {
        const QVariantHash settings = orlixSettings::getInstance()->getSettings().toHash();
        QCOMPARE(settings.value("OSK_URL").toString(), QString("file:///applications/YVK/OSK/vka.html"));
        QCOMPARE(settings.value("DEFAULT_USER_AGENT").toString(),
                 QString("Mozilla/5.0 (Linux mipsel; U; %LANG;) AppleWebKit/537.4 (KHTML, like Gecko)"));
        QVERIFY(settings.value("USE_NPAPI").toBool());
        // A key that is absent also passes here, because an invalid QVariant converts to false;
        // USE_NPAPI above needs a value that is really there.
        QVERIFY(!settings.value("CLEAR_CACHE_WHEN_RELOAD").toBool());
        const QVariantHash appCache = orlixSettings::getInstance()->getAppCacheSettings().toHash();
        QCOMPARE(appCache.value("TOTAL_APP_CACHE").toInt(), 60);
    }

    void languageTable_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tag");
        QTest::newRow("english") << "eng" << "en-GB";
        QTest::newRow("french") << "fre" << "fr-FR";
        QTest::newRow("last row") << "slv" << "sl-SL";
        QTest::newRow("unknown falls back to english") << "xyz" << "en-GB";
        // Codes are compared exactly: "FRE" does not match the "fre" row and takes the same
        // English fallback as "xyz".
        QTest::newRow("case-sensitive") << "FRE" << "en-GB";
    }

    void languageTable()
    {
        QFETCH(QString, code);
        QFETCH(QString, tag);
        QCOMPARE(orlixSettings::getInstance()->iso639ToRfc5646(code), tag);
    }

    void everyApplicationSectionIsPresent()
    {
        const QStringList apps = {"CEHTML", "BBC", "BLINKBOX", "MEDIAMARKT", "HULUPLUS", "WIDGET", "PANDORA",
                                  "YOUTUBE", "TOONGOGGLES", "FACEBOOK", "TWITTER", "PICASA", "FLICKER",
                                  "GOOGLEMAP", "TERRATV", "WIDGETSAMPLE", "YVKLAUNCHER", "FLINGO", "README"};
        // An empty hash stands for a missing section, so the name is passed as the message to show
        // which one failed.
        for (const QString& app : apps)
            QVERIFY2(!orlixSettings::getInstance()->getGroupConfig(app).toHash().isEmpty(), qPrintable(app));
        const QVariantHash youtube = orlixSettings::getInstance()->getGroupConfig("YOUTUBE").toHash();
        // The %1 is matched literally: the stored agent is a template whose placeholder is still
        // unfilled at this point.
        QVERIFY(youtube.value("USER_AGENT").toString().contains("DigitalTV/7.2.12.0.0.1  (Orlix, %1, wireless)"));
    }

    void bundledResourcesLoad()
    {
        QVERIFY(QImage(":/favicon.png").width() == 16);
        QVERIFY(!QImage(":/transparent.png").isNull());
        QMovie loading(":/loading.gif");
        QVERIFY(loading.isValid());
        QVERIFY(loading.frameCount() > 1);
        QFile agents(":/useragentlist.txt");
        QVERIFY(agents.open(QIODevice::ReadOnly | QIODevice::Text));
        // Empty parts are skipped, so a trailing newline adds nothing to the count; adding an
        // agent line to the resource means raising 13.
        QCOMPARE(QString::fromUtf8(agents.readAll()).split('\n', Qt::SkipEmptyParts).size(), 13);
    }

private:
    QScopedPointer<TestEnvironment> m_env;
};

QTEST_MAIN(tst_SettingsEmbedded)
#include "tst_settings_embedded.moc"
