// The launcher's own calls into the application manager, below every subsystem that posts events.
#ifndef YVK_APMLINK_H
#define YVK_APMLINK_H

// The memory-monitor companion, started and addressed through the application manager.
extern const char kMemoryMonitor[];

// Posts a named event (the 256-byte record, name from byte 4) to another process.
void postAPMEvent(const char* target, const char* eventName);

// Imports lang (and LC_ALL and the default locale), country, TZ and ConnectType from the
// application manager's environment text.
void updateEnvFromAPM();

// Gives the application manager back the resources, then the focus.
void releaseApmResourceAndFocus();

#endif
