// The engine's storage folders: the same as the stock persistent storage, with the icon database
// only once a developer window asks for it, and then in the same folder.
#include "toolkit/enginestorage.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSettings>

class EngineStorageTest : public QObject
{
    Q_OBJECT

private slots:
    void storageFoldersWithoutIconDatabase()
    {
        QTemporaryDir profile;
        EngineStorage::enable(profile.path() + "/store");
        const QString store = profile.path() + "/store";
        QCOMPARE(EngineStorage::path(), store);
        QVERIFY(QFileInfo(store).isDir());
        QCOMPARE(QWebSettings::offlineWebApplicationCachePath(), store);
        QCOMPARE(QWebSettings::offlineStoragePath(), store + "/Databases");
        QWebSettings* global = QWebSettings::globalSettings();
        QCOMPARE(global->localStoragePath(), store + "/LocalStorage");
        for (QWebSettings::WebAttribute on : {QWebSettings::LocalStorageEnabled, QWebSettings::OfflineStorageDatabaseEnabled,
                                              QWebSettings::OfflineWebApplicationCacheEnabled})
            QVERIFY(global->testAttribute(on));
        QVERIFY(QWebSettings::iconDatabasePath().isEmpty());
        QVERIFY(QDir(store).entryList(QDir::Files).isEmpty()); // no database opened by itself

        // A developer window: icons from now on, following the folder when it changes.
        EngineStorage::enableIconDatabase();
        QCOMPARE(QFileInfo(QWebSettings::iconDatabasePath()).path(), store);
        EngineStorage::enable(profile.path() + "/other");
        QCOMPARE(QFileInfo(QWebSettings::iconDatabasePath()).path(), profile.path() + "/other");
    }

    void emptyPathMeansTheApplicationsDataFolder()
    {
        QTemporaryDir data;
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        EngineStorage::enable(QString());
        QCOMPARE(EngineStorage::path(), QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
        QVERIFY(EngineStorage::path().startsWith(data.path()));
    }
};

QTEST_MAIN(EngineStorageTest)
#include "enginestorage_test.moc"
