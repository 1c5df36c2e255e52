// The launcher's small helpers: option words, URLs from typed text, storage emptying, symbols,
// process lookup.
#include "devicepaths/devicepaths.h"
#include "processtable.h"
#include "testenvironment.h"
#include "utilities.h"

#include <QGraphicsView>
#include <QProcess>
#include <QWebSettings>
#include <QtTest>

class tst_Utilities : public QObject {
    Q_OBJECT

private slots:
    void takeOptionValue_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("value taken") << QStringList{"p", "-app", "X", "u"} << 1 << "X" << QStringList{"p", "-app", "u"};
        QTest::newRow("last index") << QStringList{"p", "-app"} << 1 << "" << QStringList{"p", "-app"};
        QTest::newRow("before an option") << QStringList{"p", "-app", "-x"} << 1 << "" << QStringList{"p", "-app", "-x"};
        QTest::newRow("out of range") << QStringList{"p"} << 5 << "" << QStringList{"p"};
    }

    void takeOptionValue()
    {
        QFETCH(QStringList, args);
        QFETCH(int, index);
        QFETCH(QString, value);
        QFETCH(QStringList, left);
        QCOMPARE(::takeOptionValue(&args, index), value);
        QCOMPARE(args, left);
    }

    void keysOfAnEnumeration()
    {
        const QStringList modes = enumToKeys(QGraphicsView::staticMetaObject, "ViewportUpdateMode", "ViewportUpdate");
        QCOMPARE(modes, QStringList({"Full", "Minimal", "Smart", "No", "BoundingRect"}));
        QCOMPARE(formatKeys(modes), QString("Full|Minimal|Smart|No|BoundingRect"));
        QCOMPARE(formatKeys({"Only"}), QString("Only"));
        QCOMPARE(formatKeys({}), QString());
        QVERIFY(enumToKeys(QGraphicsView::staticMetaObject, "NoSuchEnum", "").isEmpty());
    }

    void urlFromUserInput_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("plain host") << "example.com" << "example.com" << "" << "" << "http";
        QTest::newRow("user and password")
            << "http://user:pass@example.com/x" << "example.com" << "user" << "pass" << "http";
        QTest::newRow("at sign in the password")
            << "ftp://user:p@ss@example.com/" << "example.com" << "user" << "p@ss" << "ftp";
    }

    void urlFromUserInput()
    {
        QFETCH(QString, input);
        QFETCH(QString, host);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, scheme);
        const QUrl url = ::urlFromUserInput(input);
        QCOMPARE(url.host(), host);
        QCOMPARE(url.userName(QUrl::FullyDecoded), user);
        QCOMPARE(url.password(QUrl::FullyDecoded), password);
        QCOMPARE(url.scheme(), scheme);
    }

    void relativeFileBecomesAbsolute()
    {
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        QFile file("page.html");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QUrl url = ::urlFromUserInput("page.html");
        QDir::setCurrent(previous);
        QCOMPARE(url, QUrl::fromLocalFile(dir.path() + "/page.html"));
    }

    void localStorageIsEmptiedOnlyWhenEnabled()
    {
        QTemporaryDir dir;
        const QString stored = dir.path() + "/sub/origin.localstorage";
        QDir().mkpath(dir.path() + "/sub");
        touch(stored);
        touch(dir.path() + "/.hidden");

        QWebSettings* settings = QWebSettings::globalSettings();
        settings->setLocalStoragePath(dir.path());
        settings->setAttribute(QWebSettings::LocalStorageEnabled, false);
        clearLocalStorage(settings);
        QVERIFY(QFile::exists(stored));

        settings->setAttribute(QWebSettings::LocalStorageEnabled, true);
        clearLocalStorage(settings);
        QVERIFY(!QFile::exists(stored));
        QVERIFY(!QFile::exists(dir.path() + "/.hidden"));
        QVERIFY(QDir(dir.path() + "/sub").exists());
        QVERIFY(settings->testAttribute(QWebSettings::LocalStorageEnabled));
        clearLocalStorage(nullptr);
    }

    void emptyingNeverFollowsALinkOutOfTheTree()
    {
        QTemporaryDir storage;
        QTemporaryDir elsewhere;
        touch(elsewhere.path() + "/precious");
        QVERIFY(QFile::link(elsewhere.path(), storage.path() + "/link"));
        emptyDirectory(storage.path());
        QVERIFY(QFile::exists(elsewhere.path() + "/precious"));
        QVERIFY(!QFileInfo(storage.path() + "/link").isSymLink());
    }

    void symbolLookup()
    {
        QVERIFY(checkSymbolExistence("malloc", "hint", false, nullptr));
        QVERIFY(!checkSymbolExistence("no_such_symbol_anywhere", "hint", false, nullptr));
        QVERIFY(!checkSymbolExistence("malloc", "hint", false, "/no/such/library.so"));
        QVERIFY(checkSymbolExistence("cos", "hint", false, "libm.so.6"));
    }

    void processLookupByName()
    {
        QTemporaryDir dir;
        const QString probe = dir.path() + "/yvkpidprobe";
        QVERIFY(QFile::copy("/bin/sleep", probe));
        QProcess process;
        process.start(probe, {"30"});
        QVERIFY(process.waitForStarted());
        QCOMPARE(getPidByName("yvkpidprobe"), int(process.processId()));
        process.kill();
        process.waitForFinished();
        QCOMPARE(getPidByName("yvkpidprobe"), -1);
        QCOMPARE(getPidByName(nullptr), -1);
    }

    // Processes as the kernel lists them, matched the way pidof matches.
    void processTableMatchesAsPidofDoes_data()
    {
        QTest::addColumn<QByteArray>("cmdline");
        QTest::addColumn<QByteArray>("comm");
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        const QByteArray qemu = "/usr/libexec/qemu-binfmt/mipsel-binfmt-P";
        const QByteArray monitor = "/opt/yvk/YVKLauncherMemoryMonitor";
        QTest::newRow("argv[0] by its base name") << argv({"/opt/yvk/guard", "-x"}) << QByteArray("guard\n")
                                                  << "" << "guard" << true;
        QTest::newRow("argv[0] names another program") << argv({"/opt/yvk/guardian"})
                                                       << QByteArray("guardian\n") << "" << "guard" << false;
        QTest::newRow("executable after a renamed argv[0]") << argv({"worker: idle"}) << QByteArray("w\n")
                                                            << "/opt/yvk/guard" << "guard" << true;
        QTest::newRow("kernel's name of a short program") << argv({"worker: idle"})
                                                          << QByteArray("guard\n") << "" << "guard" << true;
        // binfmt_misc hands the program to qemu-user: argv[0] and the executable are qemu's,
        // the kernel's name is the program's, cut to 15 characters.
        QTest::newRow("long name under qemu-user") << argv({qemu, monitor, monitor}) << QByteArray("YVKLauncherMemo\n")
                                                   << "/usr/bin/qemu-mipsel-static" << "YVKLauncherMemoryMonitor" << true;
        QTest::newRow("qemu-user running another program of that prefix")
            << argv({qemu, "/opt/yvk/YVKLauncherMemoSomethingElse"}) << QByteArray("YVKLauncherMemo\n")
            << "/usr/bin/qemu-mipsel-static" << "YVKLauncherMemoryMonitor" << false;
        QTest::newRow("kernel thread of that name") << QByteArray() << QByteArray("guard\n") << "" << "guard" << false;
        QTest::newRow("empty name") << argv({"/opt/yvk/guard"}) << QByteArray("guard\n") << "" << ""
                                    << false;
    }

    void processTableMatchesAsPidofDoes()
    {
        QFETCH(QByteArray, cmdline);
        QFETCH(QByteArray, comm);
        QFETCH(QString, exe);
        QFETCH(QString, name);
        QFETCH(bool, found);
        QTemporaryDir table;
        QVERIFY(QDir(table.path()).mkpath("421"));
        QVERIFY(QDir(table.path()).mkpath("self"));
        writeFile(table.path() + "/421/cmdline", cmdline);
        writeFile(table.path() + "/421/comm", comm);
        if (!exe.isEmpty())
            QVERIFY(QFile::link(exe, table.path() + "/421/exe"));
        QCOMPARE(ProcessTable(QFile::encodeName(table.path()).toStdString()).pidOf(name.toStdString()),
                 found ? 421 : -1);
    }

    void processTableListsTheNewestFirst()
    {
        QTemporaryDir root;
        const QString table = root.path() + "/proc";
        for (const char* pid : {"97", "1203", "350"}) {
            QVERIFY(QDir(table).mkpath(pid));
            writeFile(table + "/" + pid + "/cmdline", argv({"/bin/guard"}));
        }
        QCOMPARE(ProcessTable(QFile::encodeName(table).toStdString()).pidOf("guard"), 1203);
        QCOMPARE(ProcessTable("/no/such/table").pidOf("guard"), -1);
        // The default table is the kernel's, or the fixture of the project's /proc seam.
        yvk::setProcRootForTests(QFile::encodeName(root.path()).toStdString());
        const int fromFixture = ProcessTable().pidOf("guard");
        yvk::setProcRootForTests(std::string());
        QCOMPARE(fromFixture, 1203);
    }

    void upperStack()
    {
        QWidget plain;
        QWidget onTop(nullptr, Qt::WindowStaysOnTopHint);
        QVERIFY(!isUpperStack(&plain));
        QVERIFY(isUpperStack(&onTop));
        QVERIFY(!isUpperStack(nullptr));
    }

private:
    static void touch(const QString& path) { writeFile(path, "x"); }

    static void writeFile(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A "cmdline" of the process table: every argument ends in a NUL character.
    static QByteArray argv(const QList<QByteArray>& arguments)
    {
        QByteArray cmdline;
        for (const QByteArray& argument : arguments)
            cmdline += argument + '\0';
        return cmdline;
    }
};

QTEST_MAIN(tst_Utilities)
#include "tst_utilities.moc"
