// The platform web engine's attributes, by the numbers the platform gives them.
//
// Stands for QWebSettings::setAttribute / testAttribute with the platform's numbers. The numbers
// the stock engine knows map onto its QWebSettings::WebAttribute; 25, 30 and 33 are the
// platform's own: they are kept per settings object (falling back to the global settings, as
// stock attributes do) and read back, with no effect on the stock engine.
#ifndef YVK_WEBATTRIBUTES_H
#define YVK_WEBATTRIBUTES_H

#include <QWebSettings>

enum class PlatformWebAttribute : int {
    AutoLoadImages = 0,
    PluginsEnabled = 3,
    JavascriptCanOpenWindows = 5,
    DeveloperExtrasEnabled = 7,
    ZoomTextOnly = 9,
    OfflineStorageDatabaseEnabled = 11,
    OfflineWebApplicationCacheEnabled = 12,
    LocalStorageEnabled = 13,
    LocalContentCanAccessRemoteUrls = 14,
    AcceleratedCompositingEnabled = 17,
    SpatialNavigationEnabled = 19,
    TiledBackingStoreEnabled = 21,
    FrameFlatteningEnabled = 22,
    JavascriptCanCloseWindows = 24,
    CloseWindowDisabled = 25,      // platform's own; "DISABLE_CLOSE_WINDOW"
    WebGLEnabled = 26,
    HbbtvEnabled = 30,             // platform's own; "ENABLE_HBBTV"
    DefaultPageActionEnabled = 33  // platform's own; "USE_DEFAULT_PAGEACTION"
};

// A null settings object is ignored (false).
void setPlatformAttribute(QWebSettings* settings, PlatformWebAttribute attribute, bool on);
bool platformAttribute(const QWebSettings* settings, PlatformWebAttribute attribute);

// The same on QWebSettings::globalSettings().
void setGlobalPlatformAttribute(PlatformWebAttribute attribute, bool on);
bool globalPlatformAttribute(PlatformWebAttribute attribute);

#endif
