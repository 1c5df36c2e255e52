// Whole-number settings: counts, quotas and memory limits of the settings file.
#ifndef YVK_SETTINGNUMBER_H
#define YVK_SETTINGNUMBER_H

#include <QString>
#include <QVariantHash>

namespace SettingNumber {

// True, with the number, when key is present in section and a whole number from 0 to maximum.
// Anything else is ignored as if the key were absent, so a typo or a negative count cannot
// switch a limit off; a warning names the settings file, the section, the key and the value.
bool read(const QVariantHash& section, const QString& sectionName, const QString& key, quint64 maximum,
          quint64* value);
// The same for a value already looked up.
bool read(const QVariant& setting, const QString& sectionName, const QString& key, quint64 maximum, quint64* value);

} // namespace SettingNumber

#endif
