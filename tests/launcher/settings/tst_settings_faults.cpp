// A settings file that is missing, unreadable or malformed: the launcher runs on, and says why.
#include "orlixsettings.h"
#include "testenvironment.h"

#include <QtTest>

namespace {

// Feeds the launcher a malformed settings file and then unusable paths, and checks both the values
// it ends up with and the warnings it gives. A message handler, installed before the settings
// load, gathers warnings in this shared list. The warnings from loading are copied aside, because
// the list is emptied before each test. One test reads that copy; the data-driven one repeats the
// file lookup and reads fresh warnings.
QStringList g_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

const char kMalformed[] = "; a broken header takes the keys below it into the wrong section\n"
                          "[SETTINGS]\n"
                          "OSK_URL=file:///osk.html\n"
                          "[NEWS\n"
                          "URL=http://news.example/\n"
                          "[]\n"
                          "[CLOCK]\n"
                          "URL=http://clock.example/\n";

} // namespace

class tst_SettingsFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qInstallMessageHandler(collectWarnings);
        m_env.reset(new TestEnvironment(kMalformed));
        orlixSettings::getInstance();
        m_startWarnings = g_warnings;
    }

    // QtTest runs this before each data row too, so a count of exactly 1 holds per row and does
    // not add up.
    void init() { g_warnings.clear(); }

    void brokenSectionHeadersAreNamedByLine()
    {
        QCOMPARE(m_startWarnings.filter("broken section header").size(), 2);
        QCOMPARE(m_startWarnings.filter(m_env->settingsPath() + " line 4: broken section header \"[NEWS\"").size(), 1);
        QCOMPARE(m_startWarnings.filter(" line 6: ").size(), 1);
        // The rest of the file still reads.
        QVERIFY(orlixSettings::getInstance()->hasSection("CLOCK"));
        QCOMPARE(orlixSettings::getInstance()->getSettings().toHash().value("OSK_URL").toString(),
                 QString("file:///osk.html"));
    }

    void aMissingOrUnreadableFileFallsBackAndSaysWhy_data()
    {
        QTest::addColumn<QString>("configured"); // relative to a scratch directory
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "absent.ini" << "not found";
        QTest::newRow("a directory") << "folder.ini" << "cannot be read: not a file";
    }

    void aMissingOrUnreadableFileFallsBackAndSaysWhy()
    {
        QFETCH(QString, configured);
        QFETCH(QString, reason);
        QTemporaryDir scratch;
        QVERIFY(QDir(scratch.path()).mkdir("folder.ini"));
        const QString path = scratch.path() + "/" + configured;
        const QByteArray previous = qgetenv("YVK_SETTING");
        qputenv("YVK_SETTING", QFile::encodeName(path));
        // The lookup is called directly because the settings object has already been loaded from
        // the malformed file.
        const QString located = orlixSettings::locateSettingsFile();
        // Restored before the comparisons, since a failing QCOMPARE returns at once and would
        // leave the scratch path set for later tests.
        qputenv("YVK_SETTING", previous);
        QCOMPARE(located, QString(":/YVKLauncher.ini")); // the device root has no file either
        QCOMPARE(g_warnings.filter(path + " (YVK_SETTING) " + reason).size(), 1);
        QCOMPARE(g_warnings.filter("YVKLauncher.ini (the set's own) not found").size(), 1);
        QCOMPARE(g_warnings.filter("Using the built-in settings").size(), 1);
    }

private:
    QScopedPointer<TestEnvironment> m_env;
    QStringList m_startWarnings;
};

QTEST_MAIN(tst_SettingsFaults)
#include "tst_settings_faults.moc"
