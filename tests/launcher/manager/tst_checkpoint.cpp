// The crash checkpoint file: what is written, what is believed when read back.
#include "manager/checkpointfile.h"
#include "manager/orlixwebmanager.h"
#include "testenvironment.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Writes checkpoints through CheckpointFile or as raw bytes, then checks the file on disk, the
// fields read back and what the manager restores from them. A checkpoint is one line, the
// application name and the URL joined by a caret, kept at a fixed path or, when that cannot be
// used, at a fallback path in the runtime directory. Several tests put something in the way at the
// fixed path, such as a link, another user's file, a directory or a size limit, and check that
// stale or foreign data is not restored. The helper classes change process-wide state and put it
// back when they go out of scope.
class tst_Checkpoint : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each data row. Tests such as recoveryNeedsNameAndUrl()
    // start from the absence of a checkpoint and so need a fresh environment.
    void init()
    {
        m_env.reset(new TestEnvironment("[SETTINGS]\n"));
    }

    void writesOneOwnerOnlyLine()
    {
        const CheckpointFile checkpoint;
        QCOMPARE(checkpoint.path(), m_env->deviceRoot() + "/dev/shm/YVKLauncher.checkpoint");
        QVERIFY(checkpoint.write("YOUTUBE", "http://tube.example/tv"));
        QVERIFY(checkpoint.write("NEWS", "http://news.example/"));
        // Two writes leave one line: the second replaces the first and is not appended to it.
        QCOMPARE(contents(), QByteArray("NEWS^http://news.example/"));
        struct stat st;
        QCOMPARE(stat(QFile::encodeName(checkpoint.path()).constData(), &st), 0);
        // The mask keeps the permission bits and drops the file type that st_mode also holds.
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    void readBack_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("one line") << QByteArray("A^http://u/") << QStringList{"A", "http://u/"};
        QTest::newRow("last of two lines") << QByteArray("A^http://u/\nB^http://v/") << QStringList{"B", "http://v/"};
        // An empty URL yields one field and not two, so a caller can tell a missing URL by the
        // size of the list.
        QTest::newRow("empty url") << QByteArray("A^") << QStringList{"A"};
        // The length is given because the constructor would otherwise stop at the zero byte: 11
        // bytes of name and URL, the zero and 4 more make 16.
        QTest::newRow("stops at a zero byte") << QByteArray("A^http://u/\0junk", 16) << QStringList{"A", "http://u/"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("line feed at the end") << QByteArray("A^http://u/\n") << QStringList{"A", "http://u/"};
        // One line feed at the end is dropped, as in the row above. With two, the last line is the
        // empty one between them, and the result is empty instead of going back to the line for A.
        QTest::newRow("empty last line") << QByteArray("A^http://u/\n\n") << QStringList{};
        QTest::newRow("carriage returns") << QByteArray("A^http://u/\r\nB^http://v/\r\n") << QStringList{"B", "http://v/"};
    }

    void readBack()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, fields);
        writeRaw(content);
        QStringList read;
        // Reading succeeds even for the rows that expect no fields. A true result means the file
        // could be read, not that it names an application, so callers have to look at the fields
        // too.
        QVERIFY(CheckpointFile().read(&read));
        QCOMPARE(read, fields);
        QCOMPARE(CheckpointFile::parse(content), fields);
    }

    void aCaretInTheUrlSurvives()
    {
        const CheckpointFile checkpoint;
        QVERIFY(checkpoint.write("A", "http://u/search?q=a^b"));
        QStringList fields;
        QVERIFY(checkpoint.read(&fields));
        QCOMPARE(fields.size(), 2);
        // The caret is also the separator, yet the URL must not split into a third field.
        // Comparing as QUrl leaves open whether it comes back as a caret or as %5E.
        QCOMPARE(QUrl(fields[1]), QUrl("http://u/search?q=a%5Eb"));
    }

    void aPlantedLinkIsNeverFollowed()
    {
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.path() + "/victim";
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
        file.close();
        const CheckpointFile checkpoint;
        QVERIFY(QFile::link(victim, checkpoint.path()));
        QStringList fields;
        QVERIFY(!checkpoint.read(&fields)); // a link is never believed
        // A write replaces the link itself with a checkpoint of our own.
        QVERIFY(checkpoint.write("A", "http://u/"));
        QVERIFY(!QFileInfo(checkpoint.path()).isSymLink());
        QVERIFY(checkpoint.read(&fields));
        QCOMPARE(fields, QStringList({"A", "http://u/"}));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The link's target is unchanged, so the write went neither through the link nor into the
        // file behind it.
        QCOMPARE(file.readAll(), QByteArray("precious"));
    }

    void namesOutsideAsciiComeBackAsWritten()
    {
        const CheckpointFile checkpoint;
        QVERIFY(checkpoint.write(QString::fromUtf8("CAFÉ"), QString::fromUtf8("file:///tmp/é.html")));
        QStringList fields;
        QVERIFY(checkpoint.read(&fields));
        QCOMPARE(fields, QStringList({QString::fromUtf8("CAFÉ"), QString::fromUtf8("file:///tmp/é.html")}));
        // Nothing of the write is left beside the checkpoint.
        QCOMPARE(QDir(QFileInfo(checkpoint.path()).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void anotherUsersFileIsIgnored()
    {
        // Only a privileged process may give a file away, so the case cannot be set up otherwise.
        if (geteuid() != 0)
            QSKIP("needs root to give the file to another user");
        writeRaw("EVIL^http://evil.example/");
        const CheckpointFile checkpoint;
        // The test runs as user 0 here, so this id makes the file somebody else's.
        QCOMPARE(chown(QFile::encodeName(checkpoint.path()).constData(), 65534, 65534), 0);
        QStringList fields;
        QVERIFY(!checkpoint.read(&fields));
        // Crash recovery stays on: the checkpoint goes to the private runtime directory.
        QVERIFY(checkpoint.write("A", "http://u/"));
        // contents() reads the fixed path only, so this shows that the other user's file was not
        // overwritten even though write() succeeded.
        QCOMPARE(contents(), QByteArray("EVIL^http://evil.example/"));
        QVERIFY(checkpoint.fallbackPath().startsWith(m_env->runtimeDir()));
        QVERIFY(checkpoint.read(&fields));
        QCOMPARE(fields, QStringList({"A", "http://u/"}));
        struct stat st;
        QCOMPARE(stat(QFile::encodeName(checkpoint.fallbackPath()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QVERIFY(checkpoint.remove());
        QVERIFY(!checkpoint.read(&fields));
        QCOMPARE(contents(), QByteArray("EVIL^http://evil.example/")); // not ours to remove
    }

    void anUnwritablePathFallsBackAndTheNewerIsRead()
    {
        const CheckpointFile checkpoint;
        QVERIFY(checkpoint.write("OLD", "http://old/"));
        // A directory in the checkpoint's place: nothing can be renamed over it.
        QVERIFY(QFile::remove(checkpoint.path()));
        QVERIFY(QDir().mkdir(checkpoint.path()));
        QVERIFY(checkpoint.write("A", "http://u/"));
        QStringList fields;
        QVERIFY(checkpoint.read(&fields));
        QCOMPARE(fields, QStringList({"A", "http://u/"}));
        // Once the fixed path can be written again, it holds the checkpoint alone.
        QVERIFY(QDir().rmdir(checkpoint.path()));
        QVERIFY(checkpoint.write("B", "http://v/"));
        QVERIFY(!QFile::exists(checkpoint.fallbackPath()));
        QVERIFY(checkpoint.read(&fields));
        QCOMPARE(fields, QStringList({"B", "http://v/"}));
    }

    void aFullDiskLeavesNoStaleCheckpoint()
    {
        const CheckpointFile checkpoint;
        QVERIFY(checkpoint.write("OLD", "http://old/"));
        QStringList warnings;
        {
            // Writes beyond a few bytes fail as on a full disk, at both paths.
            FileSizeLimit full(8);
            MessageCollector collector(&warnings);
            QVERIFY(!checkpoint.write("NEWS", "http://news.example/"));
        }
        QStringList fields;
        // Either outcome means nothing to restore: no readable file, or a file without fields.
        // What must not come back is the OLD entry written before.
        QVERIFY(!checkpoint.read(&fields) || fields.isEmpty());
        // filter() matches parts of a text, so this counts the warnings that mention the fixed
        // path: the failure is reported once and not repeated.
        QCOMPARE(warnings.filter(checkpoint.path()).size(), 1);
        QVERIFY(warnings.filter("restores nothing").size() == 1);

        // The manager restores nothing from it.
        orlixWebManager* manager = orlixWebManager::getInstance(&m_base);
        QSignalSpy recover(manager, &orlixWebManager::recoverFromLastCheckpoint);
        QVERIFY(!manager->recoverLauncherWindow());
        QCOMPARE(recover.count(), 0);
    }

    void managerKeepsBlankPagesOut()
    {
        orlixWebManager* manager = orlixWebManager::getInstance(&m_base);
        manager->updateUrlCheckpoint("A", "http://u/");
        // Blank is recognised whatever its letter case, and an empty URL counts as blank. Each
        // attempt follows a good entry, so the check below shows that the entry is kept, not
        // cleared.
        for (const char* blank : {"about:blank", "ABOUT:BLANK", ""})
            manager->updateUrlCheckpoint("A", blank);
        QCOMPARE(contents(), QByteArray("A^http://u/"));
        manager->removeUrlCheckpoint();
        QVERIFY(!QFile::exists(CheckpointFile().path()));
        manager->removeUrlCheckpoint(); // absent: only logged
    }

    void recoveryNeedsNameAndUrl()
    {
        orlixWebManager* manager = orlixWebManager::getInstance(&m_base);
        QSignalSpy recover(manager, &orlixWebManager::recoverFromLastCheckpoint);
        QVERIFY(!manager->recoverLauncherWindow()); // no file
        // A name without a URL parses to a single field, which is not enough to restore from, so
        // no signal may be sent.
        writeRaw("A^");
        QVERIFY(!manager->recoverLauncherWindow());
        QCOMPARE(recover.count(), 0);
        writeRaw("A^http://u/\nB^http://v/");
        QVERIFY(manager->recoverLauncherWindow());
        QCOMPARE(recover.count(), 1);
        QCOMPARE(recover.at(0), QVariantList({"B", "http://v/"}));
    }

private:
    // RLIMIT_FSIZE while it lives; the signal a write beyond it raises is ignored, so the write
    // fails with EFBIG as one to a full disk fails with ENOSPC.
    class FileSizeLimit {
    public:
        explicit FileSizeLimit(rlim_t bytes)
        {
            getrlimit(RLIMIT_FSIZE, &m_previous);
            // The signal is ignored before the limit is lowered. In the other order, a write in
            // between could end the process, which is the default action of SIGXFSZ.
            m_previousHandler = signal(SIGXFSZ, SIG_IGN);
            rlimit limit = m_previous;
            // Only the soft limit changes. The hard limit stays, so the destructor may raise the
            // soft one again without privileges.
            limit.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        ~FileSizeLimit()
        {
            // The limit is lifted before the old handler returns, the reverse of the constructor,
            // so the low limit is never in force with the signal at its former handling.
            setrlimit(RLIMIT_FSIZE, &m_previous);
            signal(SIGXFSZ, m_previousHandler);
        }

    private:
        rlimit m_previous{};
        sighandler_t m_previousHandler;
    };

    // Warnings written while it lives.
    class MessageCollector {
    public:
        explicit MessageCollector(QStringList* warnings)
        {
            // Set before the handler is installed, which writes through this pointer. A message
            // handler is a plain function pointer, so the lambda can capture nothing and needs a
            // static.
            s_warnings = warnings;
            m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtWarningMsg)
                    *s_warnings << text;
            });
        }
        ~MessageCollector() { qInstallMessageHandler(m_previous); }

    private:
        // Shared by all collectors, so only one may live at a time. The list belongs to the caller
        // and has to outlive the collector.
        static inline QStringList* s_warnings = nullptr;
        QtMessageHandler m_previous;
    };

    // QVERIFY returns from this helper only, so the calling test goes on after a failure here. The
    // bytes reach the file when the QFile is destroyed on return, before the caller reads it.
    void writeRaw(const QByteArray& content)
    {
        QFile file(CheckpointFile().path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    QByteArray contents() const
    {
        QFile file(CheckpointFile().path());
        // The marker tells a file that cannot be opened from an empty one, which yields an empty
        // array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
    }

    QScopedPointer<TestEnvironment> m_env;
    WindowOptions m_base;
};

QTEST_MAIN(tst_Checkpoint)
#include "tst_checkpoint.moc"
