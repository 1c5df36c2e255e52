/*
 * Turns the settings file's defaults into engine state and into the base window options, and
 * clears the engine's stores on request. Applying the defaults first captures the memory facts of
 * the process, then resolves each threshold from its setting or from those facts, and writes it
 * both to the options record and to the engine. Storage paths and the cache quota go to the engine
 * alone. The captured facts and the monitor's start delay are process-wide state.
 */
#include "manager/enginepolicy.h"

#include "browserservice/pavlovacookiejar.h"
#include "memory/memorymanager.h"
#include "orlixsettings.h"
#include "settingnumber.h"
#include "toolkit/webengineextensions.h"
#include "tracesink.h"
#include "utilities.h"
#include "windowoptions.h"

#include <QDir>
#include <QVariantHash>
#include <QWebSettings>
#include <QtDebug>

#include <limits>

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
    // A function-local static runs its initializer on the first call alone, so later calls still
    // see the engine's threshold as it was before this code changed it.
    static const StartupMemoryFacts facts = [] {
        StartupMemoryFacts read;
        read.usableMemoryKb = MemoryManager::getUsableMemory(nullptr, nullptr);
        read.engineSecurityThreshold = memorySecurityThreshold();
        return read;
    }();
    return facts;
}

const qint64 kBytesPerMb = 1048576;
// The largest quota whose byte count still fits the engine's 64-bit quota.
const quint64 kMaxQuotaMb = quint64(std::numeric_limits<qint64>::max() / kBytesPerMb);

// A directory that cannot be created is not reported: the engine is given the path anyway.
QString createdDirectory(const QVariant& setting)
{
    // mkpath also creates missing parent folders and succeeds when the path already exists.
    const QString path = setting.toString();
    QDir().mkpath(path);
    return path;
}

// A readable setting wins, even 0; otherwise the threshold is 60% of the usable memory captured at
// start.
unsigned defaultLowMemoryThresholdKb(const QVariantHash& settings)
{
    quint64 kb = 0;
    if (SettingNumber::read(settings, "SETTINGS", "DEFAULT_LOW_MEMORY_THRESHOLD_IN_KB", std::numeric_limits<unsigned>::max(), &kb))
        return unsigned(kb);
    const int usableKb = startupMemoryFacts().usableMemoryKb;
    // Widened to 64 bits because usableKb * 6 would overflow an int above 357913941. With 500000
    // kb usable the share is 300000 kb; a zero or negative reading gives 0, which later leaves the
    // engine's threshold alone.
    const unsigned share = usableKb > 0 ? unsigned(qint64(usableKb) * 6 / 10) : 0;
    fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d] default low memory threshold is not set, use free memory * 0.6 = %d kb\n",
                "applyDefaultSettings", __LINE__, int(share));
    return share;
}

// Falls back to the engine's captured threshold rather than its current one, which an application
// may have changed since.
unsigned defaultMemorySecurityThreshold(const QVariantHash& settings)
{
    quint64 value = 0;
    if (SettingNumber::read(settings, "SETTINGS", "DEFAULT_MEMORY_SECURITY_THRESHOLD", std::numeric_limits<unsigned>::max(), &value))
        return unsigned(value);
    const unsigned engineDefault = startupMemoryFacts().engineSecurityThreshold;
    fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d] default memory threshold is not set, use MemorySecurityThreshold = %u in config.xml as default\n",
                "applyDefaultSettings", __LINE__, engineDefault);
    return engineDefault;
}

} // namespace

void EnginePolicy::applyDefaults(WindowOptions* defaults)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", "applyDefaultSettings", __LINE__);
    const QVariantHash settings = orlixSettings::getInstance()->getSettings().toHash();
    // Without the key, the user agent already in the record stays.
    if (settings.contains("DEFAULT_USER_AGENT"))
        defaults->userAgent = settings.value("DEFAULT_USER_AGENT").toString();
    if (settings.contains("LOCAL_STORAGE_PATH"))
        QWebSettings::globalSettings()->setLocalStoragePath(createdDirectory(settings.value("LOCAL_STORAGE_PATH")));

    // Needs its own call: both helpers below return early when their setting is present, and the
    // facts might then first be read after the engine's threshold was overwritten.
    startupMemoryFacts(); // on the first call, before any application changes the engine
    defaults->lowMemoryThresholdInKb = defaultLowMemoryThresholdKb(settings);
    setLowMemoryThreshold(defaults->lowMemoryThresholdInKb);
    defaults->memorySecurityThreshold = defaultMemorySecurityThreshold(settings);
    setMemorySecurityThreshold(defaults->memorySecurityThreshold);

    const QVariantHash appCache = orlixSettings::getInstance()->getAppCacheSettings().toHash();
    quint64 quotaMb = 0;
    // The upper limit keeps the multiplication within qint64. A setting of 50 becomes 52428800
    // bytes; an unreadable one leaves the engine's quota as it is.
    if (SettingNumber::read(appCache, "APPLICATIONCACHE", "TOTAL_APP_CACHE", kMaxQuotaMb, &quotaMb))
        QWebSettings::setOfflineWebApplicationCacheQuota(qint64(quotaMb) * kBytesPerMb);
    if (appCache.contains("OFFLINE_APPLICATION_CACHE_PATH"))
        QWebSettings::setOfflineWebApplicationCachePath(createdDirectory(appCache.value("OFFLINE_APPLICATION_CACHE_PATH")));
}

void EnginePolicy::setLowMemoryThreshold(unsigned kb)
{
    // Returns before the engine call, though the options record may still hold the 0. Other values
    // are widened before being multiplied by 1000, so 300000 becomes 300000000 without 32-bit
    // overflow.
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
    // Unlike the low-memory threshold, 0 is passed on to the engine; just the trace differs.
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
        // Calls itself once per store, cookies last. The list must not contain 4, or the recursion
        // would not end.
        for (int each : {0, 2, 3, 1})
            clearStorage(each);
        break;
    default:
        // An unknown type clears nothing and is merely logged.
        qDebug().nospace() << "Storage Type is not supported: " << type;
        break;
    }
}

int EnginePolicy::memoryMonitorStartDelayMs()
{
    return g_memoryMonitorStartDelayMs;
}

// Affects later reads of the delay; a timer already started with the old value is not touched.
void EnginePolicy::setMemoryMonitorStartDelayMs(int delayMs)
{
    g_memoryMonitorStartDelayMs = delayMs;
}
