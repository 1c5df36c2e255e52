/*
 * Passes one start request to the manager, then emits finished once doStartApp has returned.
 */
#include "manager/launchappworker.h"

#include "manager/orlixwebmanager.h"
#include "tracesink.h"

// Has no parent, since Qt refuses to move a parented object to another thread.
LaunchAppWorker::LaunchAppWorker(QString appName, QString url)
    : QObject(nullptr)
    , m_appName(appName)
    , m_url(url)
{
}

void LaunchAppWorker::process()
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], LaunchApp worker process \n", __FUNCTION__, __LINE__);
    orlixWebManager::getInstance(nullptr)->doStartApp(m_appName.toUpper(), m_url);
    emit finished();
}
