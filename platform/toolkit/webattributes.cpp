#include "toolkit/webattributes.h"

#include <QHash>

namespace {
// The platform's own attributes live in the settings object's own attribute table, under
// values the stock engine leaves unused; the engine stores them and ignores them. They stay
// within the stock enumeration's range of values.
constexpr int kFirstPlatformSlot = 61;
static_assert(QWebSettings::ErrorPageEnabled < kFirstPlatformSlot,
              "the stock engine uses the slots kept for the platform's own attributes");

QWebSettings::WebAttribute platformSlot(int offset)
{
    return static_cast<QWebSettings::WebAttribute>(kFirstPlatformSlot + offset);
}

// The stock attribute, or the platform slot, behind a platform number; false for a number that
// is not one of the platform's.
bool engineAttribute(PlatformWebAttribute attribute, QWebSettings::WebAttribute* result)
{
    using P = PlatformWebAttribute;
    using Q = QWebSettings;
    static const QHash<int, Q::WebAttribute> table = {
        {int(P::AutoLoadImages), Q::AutoLoadImages},
        {int(P::PluginsEnabled), Q::PluginsEnabled},
        {int(P::JavascriptCanOpenWindows), Q::JavascriptCanOpenWindows},
        {int(P::DeveloperExtrasEnabled), Q::DeveloperExtrasEnabled},
        {int(P::ZoomTextOnly), Q::ZoomTextOnly},
        {int(P::OfflineStorageDatabaseEnabled), Q::OfflineStorageDatabaseEnabled},
        {int(P::OfflineWebApplicationCacheEnabled), Q::OfflineWebApplicationCacheEnabled},
        {int(P::LocalStorageEnabled), Q::LocalStorageEnabled},
        {int(P::LocalContentCanAccessRemoteUrls), Q::LocalContentCanAccessRemoteUrls},
        {int(P::AcceleratedCompositingEnabled), Q::AcceleratedCompositingEnabled},
        {int(P::SpatialNavigationEnabled), Q::SpatialNavigationEnabled},
        {int(P::TiledBackingStoreEnabled), Q::TiledBackingStoreEnabled},
        {int(P::FrameFlatteningEnabled), Q::FrameFlatteningEnabled},
        {int(P::JavascriptCanCloseWindows), Q::JavascriptCanCloseWindows},
        {int(P::WebGLEnabled), Q::WebGLEnabled},
        {int(P::CloseWindowDisabled), platformSlot(0)},
        {int(P::HbbtvEnabled), platformSlot(1)},
        {int(P::DefaultPageActionEnabled), platformSlot(2)},
    };
    const auto found = table.constFind(int(attribute));
    if (found == table.constEnd())
        return false;
    *result = found.value();
    return true;
}
} // namespace

void setPlatformAttribute(QWebSettings* settings, PlatformWebAttribute attribute, bool on)
{
    QWebSettings::WebAttribute engine;
    if (settings && engineAttribute(attribute, &engine))
        settings->setAttribute(engine, on);
}

bool platformAttribute(const QWebSettings* settings, PlatformWebAttribute attribute)
{
    QWebSettings::WebAttribute engine;
    return settings && engineAttribute(attribute, &engine) && settings->testAttribute(engine);
}

void setGlobalPlatformAttribute(PlatformWebAttribute attribute, bool on)
{
    setPlatformAttribute(QWebSettings::globalSettings(), attribute, on);
}

bool globalPlatformAttribute(PlatformWebAttribute attribute)
{
    return platformAttribute(QWebSettings::globalSettings(), attribute);
}
