/* The application manager's side of the link, for tests and tools on this machine.
 *
 * Deliveries are queued and handed to the joined process's callbacks on the library's own
 * thread, in the order they were made; without a joined process they are dropped.
 *
 * Another process of the same user (yvkctl) reaches the same calls through the event socket
 * "<runtime dir>/apm.sock", which exists from APM_Join to APM_Leave and is served on the
 * library's thread; its requests are listed in apmcontrolprotocol.h. */
#ifndef YVK_APMSTUB_H
#define YVK_APMSTUB_H

#ifdef __cplusplus
extern "C" {
#endif

/* The text APM_RequestToReadEnv hands out; null forgets it. It is kept in
 * "<runtime dir>/apm/env", which a tool may also write: the last writer wins. */
void APMStub_SetEnvironment(const char* text);

/* OnNotify with a zeroed APM_EVENT_SIZE-byte record carrying the name from byte 4. */
void APMStub_DeliverNotify(const char* eventName);
/* OnGetFocus when granted is non-zero, OnLoseFocus otherwise. */
void APMStub_DeliverFocus(int granted);
/* OnGetResource(APM_RESOURCE_ALL) when granted is non-zero, OnLoseResource otherwise. */
void APMStub_DeliverResource(int granted);
void APMStub_DeliverDestroy(void);

#ifdef __cplusplus
}
#endif

#endif
