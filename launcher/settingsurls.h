// The URL list of an application's settings section (key "URL").
#ifndef YVK_SETTINGSURLS_H
#define YVK_SETTINGSURLS_H

#include <QStringList>
#include <QVariant>

namespace SettingsUrls {

// The URLs a "URL" value names, in order. Quoted, the value is one URL as written, commas
// included. Unquoted, the settings reader has cut it at every comma: a piece that starts a URL
// of its own (it has a scheme) begins the next entry, any other piece after an absolute URL is
// the rest of that URL, so "http://h/?a=1,2" stays whole while "a,,b" gives a and b. Empty
// entries are dropped.
QStringList fromValue(const QVariant& value);

} // namespace SettingsUrls

#endif
