// The launcher's own calls into the application manager, below every subsystem that posts events.
#ifndef YVK_APMLINK_H
#define YVK_APMLINK_H

// The memory-monitor companion, started and addressed through the application manager.
extern const char kMemoryMonitor[];

// Posts a named event (the 256-byte record, name from byte 4) to another process.
void postAPMEvent(const char* target, const char* eventName);

// Imports lang (and LC_ALL and the default locale), country, TZ and ConnectType from the
// application manager's environment text. Main thread only: the rest of that thread reads the
// environment and the locale without a lock.
void updateEnvFromAPM();

// Any thread: the main thread runs updateEnvFromAPM, at once when it asks itself, else from its
// event loop. A request before the application object exists is applied when it starts.
void requestEnvUpdateFromAPM();

#endif
