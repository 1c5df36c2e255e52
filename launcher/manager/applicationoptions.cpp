// The options of one application: the base record overlaid with its settings section.
#include "manager/applicationoptions.h"

#include "orlixsettings.h"
#include "settingnumber.h"
#include "settingsurls.h"
#include "tracesink.h"

#include <QVariantHash>

#include <climits>

namespace {

using Field = void (*)(WindowOptions&, const QVariant&);

// One row per key an application section may hold, in the order they are applied.
struct OptionKey {
    const char* key;
    // A plain function pointer: the lambdas in the table convert to it because they capture
    // nothing, so a row works through its two arguments alone.
    Field apply;
};

// QVariant::toBool takes an empty string, "0" and "false" in any case as false and other text as
// true, so "no" switches an option on.
#define YVK_BOOL(KEY, FIELD) {KEY, [](WindowOptions& o, const QVariant& v) { o.FIELD = v.toBool(); }}
// Counts and limits: a value that is not a whole number in range keeps the base record's.
#define YVK_COUNT(KEY, FIELD, MAXIMUM)                                                                 \
    {KEY, [](WindowOptions& o, const QVariant& v) {                                                  \
         quint64 number = 0;                                                                           \
         if (SettingNumber::read(v, o.appName.toUpper(), QStringLiteral(KEY), MAXIMUM, &number))       \
             o.FIELD = decltype(o.FIELD)(number);                                                      \
     }}
// Unlike the counts, text that is no number is not refused: toInt gives 0, which replaces the base
// value. Negative numbers pass.
#define YVK_INT(KEY, FIELD) {KEY, [](WindowOptions& o, const QVariant& v) { o.FIELD = v.toInt(); }}
// A key present with an empty value clears the base record's text; leaving the key out keeps it.
#define YVK_TEXT(KEY, FIELD) {KEY, [](WindowOptions& o, const QVariant& v) { o.FIELD = v.toString(); }}

// A section key without a row here is ignored. The lookup is case-sensitive, so settings must
// spell keys as they stand in this table.
const OptionKey kOptionKeys[] = {
    YVK_BOOL("DISK_CACHE", useDiskCache),
    YVK_BOOL("DISK_COOKIE", useDiskCookies),
    YVK_BOOL("ENABLE_ERROR_PAGE", enableErrorPage),
    YVK_BOOL("USE_DEFAULT_PAGEACTION", useDefaultPageAction),
    YVK_BOOL("ENABLE_HBBTV", enableHbbtv),
    YVK_BOOL("ENABLE_OSK", enableOsk),
    YVK_BOOL("FILE_ACCESS_HTTP", fileAccessHttp),
    YVK_BOOL("FORCE_REFERER_HEADER", forceRefererHeader),
    YVK_BOOL("INFINITE_SESSION", infiniteSession),
    YVK_BOOL("JAVASCRIPT_OPEN_WINDOW", javascriptOpenWindow),
    YVK_BOOL("JAVASCRIPT_CLOSE_WINDOW", javascriptCloseWindow),
    YVK_BOOL("DISABLE_CLOSE_WINDOW", disableCloseWindow),
    YVK_BOOL("LOCAL_STORAGE", useLocalStorage),
    YVK_COUNT("LOW_MEMORY_THRESHOLD_IN_KB", lowMemoryThresholdInKb, UINT_MAX),
    YVK_COUNT("MEMORY_SECURITY_THRESHOLD", memorySecurityThreshold, UINT_MAX),
    YVK_BOOL("OFFLINE_APPLICATION_CACHE", useOfflineWebApplicationCache),
    YVK_BOOL("OFFLINE_STORAGE_DATABASE", useOfflineStorageDatabase),
    YVK_TEXT("PROXY", proxy),
    YVK_BOOL("SHOW_FPS", showFps),
    YVK_BOOL("SPATIAL_NAVI", useSpatialNavi),
    YVK_BOOL("ENABLE_BP_API", enableBpApi),
    YVK_BOOL("TRANSPARENT_BACKGROUND", transparentBackground),
    {"URL",
     [](WindowOptions& o, const QVariant& v) {
         // Command-line URLs win over the section's.
         if (o.urls.isEmpty())
             o.urls = SettingsUrls::fromValue(v);
     }},
    YVK_TEXT("USER_AGENT", userAgent),
    {"PAGE_REDIRECT_URL",
     [](WindowOptions& o, const QVariant& v) { o.pageRedirectUrl = v.toString().split(' ', Qt::KeepEmptyParts); }},
    YVK_BOOL("USER_SCRIPT", userScript),
    YVK_BOOL("EXIT_KEY_CLOSE_WINDOW", canExitKeyCloseWindow),
    YVK_TEXT("SSL_LOCAL_CERT", sslLocalCert),
    YVK_TEXT("SSL_PRIVATE_KEY", sslPrivateKey),
    YVK_TEXT("SSL_PASS_PHRASE", sslPassPhrase),
    YVK_COUNT("PAGE_LOADING_TIMEOUT", pageLoadingTimeout, INT_MAX),
    YVK_BOOL("USE_GRAPHICSVIEW", useGraphicsView),
    YVK_BOOL("ENABLE_TILEDBACKINGSTORE", useTiledBackingStore),
    YVK_BOOL("USE_LOADING_ICON", useLoadingIcon),
    YVK_INT("LOADING_ICON_POSITION_X", loadingIconPositionX),
    YVK_INT("LOADING_ICON_POSITION_Y", loadingIconPositionY),
    YVK_BOOL("USE_WEBGL", useWebGL),
    YVK_BOOL("SCALE_WINDOW", scaleWindow),
    YVK_BOOL("SUPRESS_WEBCORE_WARNING_MESSAGE", suppressWebCoreWarningMessage),
};

#undef YVK_BOOL
#undef YVK_COUNT
#undef YVK_INT
#undef YVK_TEXT

} // namespace

// Works on a copy of the base record: sets the name, then walks the table and lets each key found
// in the section overwrite its field. Keys the section lacks keep the base value.
WindowOptions ApplicationOptions::load(const WindowOptions& base, const QString& appName)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], appName=%s\n", "loadOptionsFromIni", __LINE__,
                appName.toLocal8Bit().constData());
    // The name is upper-cased for the lookup, so "Portal" and "portal" share the section "PORTAL".
    // If the result holds no hash, the section is empty and the base options pass through with
    // just the name changed.
    const QVariantHash section = orlixSettings::getInstance()->getGroupConfig(appName.toUpper()).toHash();
    WindowOptions result = base;
    // Must come before the loop: the count rows pass this name, upper-cased, to
    // SettingNumber::read as the section they are reading.
    result.appName = appName;
    for (const OptionKey& option : kOptionKeys) {
        // Searching for the key, rather than testing its value, tells an absent key from one set
        // to an empty or false value, which still has to be applied.
        const auto value = section.constFind(QString::fromLatin1(option.key));
        if (value != section.constEnd())
            option.apply(result, value.value());
    }
    return result;
}
