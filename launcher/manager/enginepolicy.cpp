#include "manager/enginepolicy.h"

#include "browserservice/pavlovacookiejar.h"
#include "memory/memorymanager.h"
#include "orlixsettings.h"
#include "toolkit/webengineextensions.h"
#include "tracesink.h"
#include "utilities.h"
#include "windowoptions.h"

#include <QDir>
#include <QVariantHash>
#include <QWebSettings>
#include <QtDebug>

namespace {

// Read once on the first application of the defaults and kept for the process.
struct StartupMemoryFacts {
    int usableMemoryKb = 0;
    unsigned engineSecurityThreshold = 0;
};

// The set gives the pages time to come up before the monitor starts polling.
int g_memoryMonitorStartDelayMs = 10000;

const StartupMemoryFacts& startupMemoryFacts()
{
    static const StartupMemoryFacts facts = [] {
        StartupMemoryFacts read;
        read.usableMemoryKb = MemoryManager::getUsableMemory(nullptr, nullptr);
        read.engineSecurityThreshold = memorySecurityThreshold();
        return read;
    }();
    return facts;
}

} // namespace

void EnginePolicy::applyDefaults(WindowOptions* defaults)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", "applyDefaultSettings", __LINE__);
    const QVariantHash settings = orlixSettings::getInstance()->getSettings().toHash();
    if (settings.contains("DEFAULT_USER_AGENT"))
        defaults->userAgent = settings.value("DEFAULT_USER_AGENT").toString();
    if (settings.contains("LOCAL_STORAGE_PATH")) {
        const QString path = settings.value("LOCAL_STORAGE_PATH").toString();
        QDir().mkpath(path);
        QWebSettings::globalSettings()->setLocalStoragePath(path);
    }

    const StartupMemoryFacts& facts = startupMemoryFacts();
    unsigned lowMemoryKb = 0;
    if (settings.contains("DEFAULT_LOW_MEMORY_THRESHOLD_IN_KB")) {
        lowMemoryKb = settings.value("DEFAULT_LOW_MEMORY_THRESHOLD_IN_KB").toUInt();
    } else {
        lowMemoryKb = facts.usableMemoryKb > 0 ? unsigned(qint64(facts.usableMemoryKb) * 6 / 10) : 0;
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d] default low memory threshold is not set, use free memory * 0.6 = %d kb\n",
                    "applyDefaultSettings", __LINE__, int(lowMemoryKb));
    }
    defaults->lowMemoryThresholdInKb = lowMemoryKb;
    setLowMemoryThreshold(lowMemoryKb);

    unsigned securityThreshold = facts.engineSecurityThreshold;
    if (settings.contains("DEFAULT_MEMORY_SECURITY_THRESHOLD"))
        securityThreshold = settings.value("DEFAULT_MEMORY_SECURITY_THRESHOLD").toUInt();
    else
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d] default memory threshold is not set, use MemorySecurityThreshold = %u in config.xml as default\n",
                    "applyDefaultSettings", __LINE__, securityThreshold);
    defaults->memorySecurityThreshold = securityThreshold;
    setMemorySecurityThreshold(securityThreshold);

    const QVariantHash appCache = orlixSettings::getInstance()->getAppCacheSettings().toHash();
    if (appCache.contains("TOTAL_APP_CACHE"))
        QWebSettings::setOfflineWebApplicationCacheQuota(appCache.value("TOTAL_APP_CACHE").toLongLong() * 1048576);
    if (appCache.contains("OFFLINE_APPLICATION_CACHE_PATH")) {
        const QString path = appCache.value("OFFLINE_APPLICATION_CACHE_PATH").toString();
        QDir().mkpath(path);
        QWebSettings::setOfflineWebApplicationCachePath(path);
    }
}

void EnginePolicy::setLowMemoryThreshold(unsigned kb)
{
    if (kb == 0) {
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d] DON'T set low memoey threshold = 0\n", __FUNCTION__, __LINE__);
        return;
    }
    ::setLowMemoryThreshold(static_cast<unsigned long long>(kb) * 1000);
    fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d] set low memory threshold to %u kb\n", __FUNCTION__, __LINE__, kb);
}

void EnginePolicy::setMemorySecurityThreshold(unsigned value)
{
    ::setMemorySecurityThreshold(value);
    if (value == 0)
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d] disable set memory security threshold, which means JSCore could allocate memory without limitation\n",
                    __FUNCTION__, __LINE__);
    else
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d] set memory security threshold to %u\n", __FUNCTION__, __LINE__, value);
}

void EnginePolicy::clearStorage(int type)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], type=%d\n", "onClearStorage", __LINE__, type);
    switch (type) {
    case 0:
        clearLocalStorage(QWebSettings::globalSettings());
        break;
    case 1:
        getBrowserCookieJarInstance()->remove();
        break;
    case 2:
        clearOfflineStorage();
        break;
    case 3:
        clearOfflineWebApplicationCache();
        break;
    case 4:
        for (int each : {0, 2, 3, 1})
            clearStorage(each);
        break;
    default:
        qDebug().nospace() << "Storage Type is not supported: " << type;
        break;
    }
}

int EnginePolicy::memoryMonitorStartDelayMs()
{
    return g_memoryMonitorStartDelayMs;
}

void EnginePolicy::setMemoryMonitorStartDelayMs(int delayMs)
{
    g_memoryMonitorStartDelayMs = delayMs;
}
