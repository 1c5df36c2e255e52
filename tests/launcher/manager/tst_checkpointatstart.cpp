// A launcher the guard restarted restores what the checkpoint held when it started, although
// its own start-up application rewrites the file before the restore request arrives.
#include "manager/checkpointfile.h"
#include "manager/orlixwebmanager.h"
#include "testenvironment.h"

#include <QtTest>

class tst_CheckpointAtStart : public QObject {
    Q_OBJECT

private slots:
    void restoreTakesTheCheckpointFoundAtStart()
    {
        TestEnvironment env("[SETTINGS]\n\n[START]\nURL=about:blank#start\n");
        const CheckpointFile checkpoint;
        QVERIFY(checkpoint.write("VIEWED", "http://tv.example/watched"));

        WindowOptions base;
        base.appName = "START";
        base.urls = QStringList{"about:blank#start"};
        orlixWebManager* manager = orlixWebManager::getInstance(&base);
        QSignalSpy recover(manager, &orlixWebManager::recoverFromLastCheckpoint);
        manager->updateUrlCheckpoint("START", "about:blank#start");
        QStringList now;
        QVERIFY(checkpoint.read(&now));
        QCOMPARE(now.value(0), QString("START"));

        QVERIFY(manager->recoverLauncherWindow());
        QCOMPARE(recover.at(0), QVariantList({"VIEWED", "http://tv.example/watched"}));
        // Only the first request: later ones read the file as it stands.
        QVERIFY(manager->recoverLauncherWindow());
        QCOMPARE(recover.at(1), QVariantList({"START", "about:blank#start"}));
    }
};

QTEST_MAIN(tst_CheckpointAtStart)
#include "tst_checkpointatstart.moc"
