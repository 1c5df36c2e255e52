/* Client side of the set's application manager: joining, focus, resources, events between
 * processes and the environment of the set. Usable from C and C++.
 *
 * On this machine the library stands alone: it records every call and every posted event under
 * "<runtime dir>/apm/" ("calls.log", "events.log"), and its callbacks are fed by apmstub.h. */
#ifndef YVK_APM_H
#define YVK_APM_H

#ifdef __cplusplus
extern "C" {
#endif

/* Size of an event record: four zero bytes, then the NUL-terminated event name. */
#define APM_EVENT_SIZE 256
#define APM_EVENT_NAME_OFFSET 4

typedef enum {
    APM_RESOURCE_NONE = 0,
    APM_RESOURCE_VIDEO = 1 << 0,
    APM_RESOURCE_AUDIO = 1 << 1,
    APM_RESOURCE_GRAPHICS = 1 << 2,
    APM_RESOURCE_ALL = -1
} APM_RESOURCE_e;

typedef enum {
    APM_NOTIFY_EVENT = 0
} APM_NOTIFY_e;

/* Called on the library's own thread, never on the thread of the process's own calls. */
typedef struct APM_APP_CTRL_HANDLER_s {
    int (*OnGetFocus)(void);
    int (*OnLoseFocus)(void);
    int (*OnDestroy)(void);
    int (*OnGetResource)(APM_RESOURCE_e resource);
    int (*OnLoseResource)(APM_RESOURCE_e resource);
    int (*OnNotify)(APM_NOTIFY_e kind, void* data);
} APM_APP_CTRL_HANDLER_s;

/* 0 when joined. Fails (non-zero) when YVK_APM_JOIN_FAIL is a non-zero integer or handler is null. */
int APM_Join(APM_APP_CTRL_HANDLER_s* handler);
int APM_Leave(void);

/* Starts the named program found on PATH, detached, without a shell: >= 0 started, < 0 failed. */
int APM_RequestToRunSilent(const char* name);

/* event256 is an APM_EVENT_SIZE-byte record; the name is read from byte APM_EVENT_NAME_OFFSET. */
int APM_PostEvent(const char* target, void* event256);

/* 0 and the NUL-terminated environment text of the set (cut to fit); non-zero when there is none. */
int APM_RequestToReadEnv(char* buffer, int size);

int APM_RequestFocus(void);
int APM_ReleaseFocus(void);
int APM_RequestResource(int mask);
int APM_ReleaseResource(void);

/* Name of the application that holds the platform focus, NUL-terminated and cut to fit. */
int APM_GetFocusApp(char* buffer, int size);

#ifdef __cplusplus
}
#endif

#endif
