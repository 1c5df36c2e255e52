/*
 * Parses one setting strictly as an unsigned decimal number. The section overload only looks the
 * key up and leaves the check and the warning to the other.
 */
#include "settingnumber.h"

#include "orlixsettings.h"

#include <QtDebug>

bool SettingNumber::read(const QVariantHash& section, const QString& sectionName, const QString& key,
                         quint64 maximum, quint64* value)
{
    const auto found = section.constFind(key);
    // An absent key returns false silently; only a value that is present but unusable is warned
    // about.
    return found != section.constEnd() && read(found.value(), sectionName, key, maximum, value);
}

bool SettingNumber::read(const QVariant& setting, const QString& sectionName, const QString& key, quint64 maximum,
                         quint64* value)
{
    bool ok = false;
    // A list (unquoted commas) reads as no text at all, so it is refused too.
    const QString text = setting.toString().trimmed();
    const quint64 number = text.toULongLong(&ok);
    // With maximum 100, " 100 " is accepted after trimming, while "101", "-1", "5x" and empty text
    // are refused and leave *value untouched.
    if (ok && number <= maximum) {
        *value = number;
        return true;
    }
    qWarning().noquote().nospace() << "Settings file " << orlixSettings::getInstance()->settingsPath() << ": ["
                                   << sectionName << "] " << key << " is not a whole number from 0 to " << maximum
                                   << ", ignored: \"" << text << "\"";
    return false;
}
