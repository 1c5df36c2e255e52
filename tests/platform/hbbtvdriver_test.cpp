// The HbbTV driver records what the browser tells it, in the order it was told.
#include "hbbtv/hbbtvdriver.h"
#include "hbbtv/qwebapplication.h"

#include <QKeyEvent>
#include <QTest>
#include <QWebFrame>

// Feeds the driver an init call and two key events, then compares its record as text, line by line
// and in order. The record is static and so shared by the process, which is why the test clears it
// before and after.
class HbbtvDriverTest : public QObject
{
    Q_OBJECT

private slots:
    void recordsInitAndDispatchedKeys();
};

void HbbtvDriverTest::recordsInitAndDispatchedKeys()
{
    HbbtvDriver::clearRecordedCalls();
    QWebApplication page;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    // Keys are recorded in hexadecimal without leading zeros, so 0x01200009 reads as 0x1200009 and
    // Qt::Key_Up as 0x1000013.
    QKeyEvent release(QEvent::KeyRelease, 0x01200009, Qt::NoModifier);

    HbbtvDriver::init(true);
    HbbtvDriver::notifyYVKServiceKeyDispatched(&press, &page, true);
    // A null receiver is allowed and recorded as "(null)".
    HbbtvDriver::notifyYVKServiceKeyDispatched(&release, nullptr, false);

    QCOMPARE(HbbtvDriver::recordedCalls(),
             QStringList({"init true",
                          "notifyYVKServiceKeyDispatched KeyPress key=0x1000013 "
                          "receiver=QWebApplication handled=true",
                          "notifyYVKServiceKeyDispatched KeyRelease key=0x1200009 "
                          "receiver=(null) handled=false"}));
    HbbtvDriver::clearRecordedCalls();
    QVERIFY(HbbtvDriver::recordedCalls().isEmpty());
}

QTEST_MAIN(HbbtvDriverTest)
#include "hbbtvdriver_test.moc"
