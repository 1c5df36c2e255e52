#include "orlixsettings.h"

#include "devicepaths/devicepaths.h"

#include <QDebug>
#include <QFile>
#include <QSettings>
#include <QVariantHash>

static const char kEmbeddedSettings[] = ":/YVKLauncher.ini";
static const char kDeviceSettings[] = "/applications/YVK/YVKLauncher.ini";

static void initLauncherResources()
{
    Q_INIT_RESOURCE(resources);
}

orlixSettings* orlixSettings::getInstance()
{
    static orlixSettings* instance = new orlixSettings(); // lives until the process ends
    return instance;
}

QString orlixSettings::locateSettingsFile()
{
    QString path = QString::fromLocal8Bit(qgetenv("YVK_SETTING"));
    if (path.isEmpty() || !QFile::exists(path))
        path = QString::fromStdString(yvk::devicePath(kDeviceSettings));
    if (!QFile::exists(path))
        path = QString::fromLatin1(kEmbeddedSettings);
    return path;
}

orlixSettings::orlixSettings()
{
    initLauncherResources();
    m_settingsPath = locateSettingsFile();
    qDebug().nospace() << "[YVK]Load ini file from " << m_settingsPath;
    m_pSettings = new QSettings(m_settingsPath, QSettings::IniFormat);
    loadGlobalSettings();
}

QVariant orlixSettings::getGroupConfig(QString group)
{
    QVariantHash section;
    m_pSettings->beginGroup(group);
    const QStringList keys = m_pSettings->childKeys();
    for (const QString& key : keys) {
        const QVariant value = m_pSettings->value(key);
        if (!value.isNull())
            section.insert(key, value);
    }
    m_pSettings->endGroup();
    return QVariant(section);
}

QVariant orlixSettings::getSettings()
{
    return m_globalSettings;
}

QVariant orlixSettings::getAppCacheSettings()
{
    return m_appCacheSettings;
}

void orlixSettings::loadGlobalSettings()
{
    m_appCacheSettings = getGroupConfig("APPLICATIONCACHE");
    m_globalSettings = getGroupConfig("SETTINGS");
}

QString orlixSettings::iso639ToRfc5646(QString iso639)
{
    // The table is read once; later edits of the file are not seen, like every cached section.
    static const QVariantHash table = getGroupConfig("ISO639TORFC5646").toHash();
    static const QVariant english = table.value("eng");
    const auto found = table.constFind(iso639);
    if (found != table.constEnd())
        return found.value().toString();
    return english.isNull() ? QString() : english.toString();
}
