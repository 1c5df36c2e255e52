// The crash checkpoint: the running application and URL, and the relaunch after a restart.
#include "orlixwebmanager.h"

#include "tracesink.h"

int orlixWebManager::recoverLauncherWindow()
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", __FUNCTION__, __LINE__);
    return 0; // no checkpoint is written yet, so there is never anything to recover
}

void orlixWebManager::onRecoverFromLastCheckpoint(QString appName, QString url)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], appName=%s, url=%s\n", __FUNCTION__, __LINE__,
                appName.toLocal8Bit().constData(), url.toLocal8Bit().constData());
    m_recoverFromLastCheckpoint = true;
    onLaunchApp(appName, url);
}
