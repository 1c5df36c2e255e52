// When the engine must give back what it kept of closed applications: the launcher's own resident
// memory, read from the kernel's table of the process, against a budget over the first measure
// or the last release.
#include "devicepaths/devicepaths.h"
#include "memory/enginememorybudget.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class tst_EngineMemoryBudget : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_proc.reset(new QTemporaryDir);
        QVERIFY(QDir().mkpath(m_proc->path() + "/proc/self"));
        yvk::setProcRootForTests(m_proc->path().toStdString());
    }

    void cleanup() { yvk::setProcRootForTests(std::string()); }

    void privateResidentIsResidentLessShared()
    {
        writeStatm("900 300 100 5 0 400 0\n");
        QCOMPARE(EngineMemoryBudget::privateResidentKib(), 200 * pageKib());
    }

    void unreadableTableIsUnknown_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("empty") << QByteArray("\n");
        QTest::newRow("one field") << QByteArray("900\n");
        QTest::newRow("words") << QByteArray("a b c d\n");
        QTest::newRow("more shared than resident") << QByteArray("900 100 300 5 0 400 0\n");
        QTest::newRow("negative") << QByteArray("900 -5 -9 5 0 400 0\n");
    }

    void unreadableTableIsUnknown()
    {
        QFETCH(QByteArray, table);
        if (!table.isNull())
            writeStatm(table);
        QCOMPARE(EngineMemoryBudget::privateResidentKib(), qint64(-1));
        EngineMemoryBudget budget(0);
        QVERIFY(!budget.overBudget());
        QVERIFY(!budget.overBudget()); // never a release on a measure it cannot take
    }

    // Each step: the private memory after a window went, and whether it is over the budget; a
    // release happens whenever it is, and leaves the memory of the next step's "released" column.
    void growthOverTheBudgetAsksForARelease()
    {
        const qint64 budget = 100 * pageKib();
        struct Step {
            qint64 pages;
            bool over;
            qint64 pagesAfterRelease;
        };
        const Step steps[] = {
            {1000, false, 0}, // the first measure sets the baseline
            {1050, false, 0},
            {1100, false, 0}, // exactly the budget is within it
            {1101, true, 1020}, // released: counted from 1020 on
            {1110, false, 0},
            {1121, true, 1200}, // a release that gave nothing back still moves the baseline
            {1250, false, 0},
            {990, false, 0}, // below the baseline
            {1301, true, 1000},
        };
        EngineMemoryBudget memory(budget);
        for (const Step& step : steps) {
            writePrivatePages(step.pages);
            QCOMPARE(memory.overBudget(), step.over);
            if (step.over) {
                writePrivatePages(step.pagesAfterRelease);
                memory.noteReleased();
            }
        }

        // Far over: the growth against the budget times a factor (the baseline is 1000 pages now).
        writePrivatePages(1400);
        QVERIFY(memory.overBudget());
        QVERIFY(!memory.overBudget(4));
        writePrivatePages(1401);
        QVERIFY(memory.overBudget(4));
    }

private:
    static qint64 pageKib() { return sysconf(_SC_PAGESIZE) / 1024; }

    void writePrivatePages(qint64 pages)
    {
        writeStatm(QByteArray::number(pages * 3) + ' ' + QByteArray::number(pages + 50) + " 50 5 0 400 0\n");
    }

    void writeStatm(const QByteArray& text)
    {
        QFile file(m_proc->path() + "/proc/self/statm");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QScopedPointer<QTemporaryDir> m_proc;
};

QTEST_GUILESS_MAIN(tst_EngineMemoryBudget)
#include "tst_enginememorybudget.moc"
