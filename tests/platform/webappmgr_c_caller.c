/* The web-app-manager service's header compiled as C, as a C caller of the set uses it. */
#include "webappmgr/webappmgr.h"

#include <stdio.h>

static char g_lastCommand[128];

static void commandFromC(int cmd, const char* args)
{
    snprintf(g_lastCommand, sizeof g_lastCommand, "%d %s", cmd, args);
}

/* 0 when the C callback took the place of the command callback. */
int registerCommandFromC(void)
{
    return WebAppMgr_RegisterSendCommand(commandFromC);
}

const char* lastCommandSeenFromC(void)
{
    return g_lastCommand;
}
