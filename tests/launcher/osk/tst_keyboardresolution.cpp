// The keyboard under a manager that applies the middleware's resolution changes: it opens at
// the stored resolution and follows a change at once only while it is visible.
#include "ext/orlixextfactoryconcrete.h"
#include "manager/orlixwebmanager.h"
#include "manager/serviceadapter.h"
#include "osk/orlixsoftwarekeyboard.h"
#include "testenvironment.h"

#include <QLineEdit>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// The service calls the manager on its own thread, which queues the change to the main thread.
void changeResolution(const char* size)
{
    std::atomic<bool> done{false};
    std::thread service([&] {
        ServiceAdapter::receiveCommand(17, size);
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 20000);
    service.join();
}

} // namespace

class tst_KeyboardResolution : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("APPLY_CHANGE_RESOLUTION", "1");
        qputenv("WEB_RESOLUTION_WIDTH", "1024");
        qputenv("WEB_RESOLUTION_HEIGHT", "600");
        m_env.reset(new TestEnvironment("[SETTINGS]\n"));
        registerOrlixExtFactory(getOrlixExtFactoryConcrete());
        m_manager = orlixWebManager::getInstance(&m_base);
    }

    void followsTheResolutionWhileVisible()
    {
        orlixSoftwareKeyboard* keyboard = m_manager->softwareKeyboard();
        QCOMPARE(keyboard->size(), QSize(1280, 720)); // the variables, raised to the least size
        QLineEdit edit;
        edit.show();
        keyboard->showSoftwareKeyboard(&edit);
        QVERIFY(keyboard->isVisible());
        changeResolution("1920^1080");
        QTRY_COMPARE(keyboard->size(), QSize(1920, 1080));
        keyboard->hideSoftwareKeyboard();
        QCOMPARE(keyboard->size(), QSize(1920, 1080)); // not parked: the resolution keeps it

        changeResolution("1280^720");
        QTRY_COMPARE(m_manager->getResolutionWidth(), 1280);
        QCOMPARE(keyboard->size(), QSize(1920, 1080)); // hidden: it changes when shown
        keyboard->showSoftwareKeyboard(&edit);
        QCOMPARE(keyboard->size(), QSize(1280, 720));
        keyboard->hideSoftwareKeyboard();
    }

private:
    QScopedPointer<TestEnvironment> m_env;
    WindowOptions m_base;
    orlixWebManager* m_manager = nullptr;
};

QTEST_MAIN(tst_KeyboardResolution)
#include "tst_keyboardresolution.moc"
