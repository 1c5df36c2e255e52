// Silent preloading and the portal.
#include "manager/orlixwebmanager.h"

#include "tracesink.h"

// Raises the showPortal signal, which doStartApp uses through emitShowPortal in place of a launch;
// the other methods here write a trace line.
void orlixWebManager::buildPreload()
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", __FUNCTION__, __LINE__);
}

void orlixWebManager::emitShowPortal()
{
    emit showPortal();
}

void orlixWebManager::onShowPortal()
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", __FUNCTION__, __LINE__);
}

void orlixWebManager::onHidePortal()
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", __FUNCTION__, __LINE__);
}
