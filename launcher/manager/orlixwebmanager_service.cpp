// The web-app-manager service: commands, queries and page calls from the middleware.
#include "orlixwebmanager.h"

#include "tracesink.h"

void orlixWebManager::initWebAppMgrService()
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", __FUNCTION__, __LINE__);
}
