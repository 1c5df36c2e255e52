// Process-wide engine settings that belong to no single window: user agent, storage places,
// memory limits and storage clearing. Main thread.
#ifndef YVK_ENGINEPOLICY_H
#define YVK_ENGINEPOLICY_H

struct WindowOptions;

namespace EnginePolicy {

// The settings file's defaults into the base options and the engine: user agent, local-storage
// and application-cache places and quota, low-memory and memory-security thresholds.
void applyDefaults(WindowOptions* defaults);

// 0 leaves the engine's threshold as it is.
void setLowMemoryThreshold(unsigned kb);
void setMemorySecurityThreshold(unsigned value);

// 0 local storage, 1 cookies, 2 offline databases, 3 application cache, 4 all of them.
void clearStorage(int type);

// How long after the manager's construction the memory monitor is started (10 s); tests
// shorten it before they create the manager.
int memoryMonitorStartDelayMs();
void setMemoryMonitorStartDelayMs(int delayMs);

} // namespace EnginePolicy

#endif
