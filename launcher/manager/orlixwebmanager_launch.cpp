// Launching applications into windows.
#include "orlixwebmanager.h"

#include "tracesink.h"

void orlixWebManager::initApp(QString appName)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], appName=%s\n", __FUNCTION__, __LINE__,
                appName.toLocal8Bit().constData());
    if (appName.isEmpty())
        return;
    // Windows for applications arrive with the launcher window; until then nothing opens.
}

void orlixWebManager::onLaunchApp(QString appName, QString url)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], appName=%s, url=%s\n", __FUNCTION__, __LINE__,
                appName.toLocal8Bit().constData(), url.toLocal8Bit().constData());
}
