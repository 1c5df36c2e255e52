// A settings file of the deployment's own: where it is found and how its values read.
#include "orlixsettings.h"
#include "testenvironment.h"

#include <QtTest>

// Loads a settings file through the test environment and checks how its text turns into values:
// lists, quoted text, flags, section names and the language table. The file is written once,
// before the first query, and the tests only read. Each section here serves a particular test, so
// changing one changes what that test proves.
static const char kSettings[] = R"([SETTINGS]
LIST_VALUE=one,two
QUOTED_VALUE="one,two"
FLAG_ZERO=0
FLAG_FALSE=false
FLAG_EMPTY=
FLAG_TEXT=yes

[ISO639TORFC5646]
fre=fr-FR

[youtube]
URL=http://lower.example/

[YOUTUBE]
URL=http://upper.example/
)";

class tst_SettingsFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_env.reset(new TestEnvironment(kSettings)); }

    void theEnvironmentPathWins()
    {
        QCOMPARE(orlixSettings::getInstance()->settingsPath(), m_env->settingsPath());
    }

    void valueShapes()
    {
        const QVariantHash settings = orlixSettings::getInstance()->getSettings().toHash();
        QCOMPARE(settings.value("LIST_VALUE").toStringList(), QStringList({"one", "two"}));
        QCOMPARE(settings.value("QUOTED_VALUE").toString(), QString("one,two"));
        // QVariant converts a string to false when it is empty, "0" or "false"; other text, such
        // as "yes" below, gives true.
        for (const char* key : {"FLAG_ZERO", "FLAG_FALSE", "FLAG_EMPTY"})
            QVERIFY2(!settings.value(key).toBool(), key);
        QVERIFY(settings.value("FLAG_TEXT").toBool());
    }

    void missingSectionIsEmpty()
    {
        QVERIFY(orlixSettings::getInstance()->getGroupConfig("NOSUCHAPP").toHash().isEmpty());
    }

    void sectionNamesAreExact()
    {
        QCOMPARE(orlixSettings::getInstance()->getGroupConfig("YOUTUBE").toHash().value("URL").toString(),
                 QString("http://upper.example/"));
    }

    void tableWithoutEnglishGivesEmptyForUnknownCodes()
    {
        QCOMPARE(orlixSettings::getInstance()->iso639ToRfc5646("fre"), QString("fr-FR"));
        // The table holds only "fre", so the English fallback has no row to draw from.
        QCOMPARE(orlixSettings::getInstance()->iso639ToRfc5646("xyz"), QString());
    }

private:
    QScopedPointer<TestEnvironment> m_env;
};

QTEST_MAIN(tst_SettingsFile)
#include "tst_settings_file.moc"
