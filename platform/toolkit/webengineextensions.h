// Settings the platform's QtWebKit adds to its page and settings classes. The stock engine has
// no use for them, so they are kept here process-wide and read back.
//
//   setHardwareLayerSize(s)        stands for  QWebPage::setHardwareLayerSize(s)
//   setMemorySecurityThreshold(v)  stands for  QWebSettings::setMemorySecurityThreshold(v)
//   memorySecurityThreshold()      stands for  QWebSettings::memorySecurityThreshold()
//   setLowMemoryThreshold(b)       stands for  QWebSettings::setLowMemoryThreshold(b)
#ifndef YVK_WEBENGINEEXTENSIONS_H
#define YVK_WEBENGINEEXTENSIONS_H

#include <QSize>

// Size of the graphics layer the engine draws into; invalid until set.
void setHardwareLayerSize(const QSize& size);
QSize hardwareLayerSize();

// Cap of the script engine's allocations in the engine's unit; 0 (the engine's default) is
// no cap.
void setMemorySecurityThreshold(unsigned threshold);
unsigned memorySecurityThreshold();

// In bytes; 0 until set.
void setLowMemoryThreshold(unsigned long long bytes);
unsigned long long lowMemoryThreshold();

#endif
