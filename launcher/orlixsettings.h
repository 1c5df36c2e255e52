// The process-wide view of the settings file "YVKLauncher.ini".
#ifndef YVK_ORLIXSETTINGS_H
#define YVK_ORLIXSETTINGS_H

#include <QSet>
#include <QString>
#include <QVariant>

class QSettings;

// Finds the settings file once and hands out its sections as key/value hashes. It interprets no
// key itself: each consumer reads what it needs from the section it needs.
class orlixSettings {
public:
    static orlixSettings* getInstance();

    QVariant getGroupConfig(QString group);
    // Whether the file has a section of exactly that name, even an empty one.
    bool hasSection(const QString& group);
    QVariant getSettings();
    QVariant getAppCacheSettings();
    void loadGlobalSettings();
    QString iso639ToRfc5646(QString iso639);

    QString settingsPath() const { return m_settingsPath; }

    // Where the settings come from, in order: $YVK_SETTING, the device path, the embedded copy.
    static QString locateSettingsFile();

private:
    orlixSettings();
    orlixSettings(const orlixSettings&) = delete;
    orlixSettings& operator=(const orlixSettings&) = delete;

    QSettings* m_pSettings;
    QString m_settingsPath;
    QVariant m_appCacheSettings;
    QVariant m_globalSettings;
    // Every section header of the file as it was read at start-up.
    QSet<QString> m_sectionNames;
};

#endif
