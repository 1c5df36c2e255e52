#include "orlixsettings.h"

#include "devicepaths/devicepaths.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSet>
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

// Whether path can serve as the settings file; when it cannot, a warning says why.
static bool readableSettingsFile(const QString& path, const char* source)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        qWarning("Settings file %s (%s) not found", qPrintable(path), source);
        return false;
    }
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        qWarning("Settings file %s (%s) cannot be read: %s", qPrintable(path), source,
                 info.isFile() ? qPrintable(file.errorString()) : "not a file");
        return false;
    }
    return true;
}

QString orlixSettings::locateSettingsFile()
{
    const QString configured = QString::fromLocal8Bit(qgetenv("YVK_SETTING"));
    if (!configured.isEmpty() && readableSettingsFile(configured, "YVK_SETTING"))
        return configured;
    const QString device = QString::fromStdString(yvk::devicePath(kDeviceSettings));
    if (readableSettingsFile(device, "the set's own"))
        return device;
    qWarning("Using the built-in settings %s", kEmbeddedSettings);
    return QString::fromLatin1(kEmbeddedSettings);
}

// The names of the file's section headers, empty sections among them, which the reader does
// not list. It takes a broken header silently and files the keys below it elsewhere: those are
// reported by their line.
static QSet<QString> scanSectionHeaders(const QString& path)
{
    QSet<QString> names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return names;
    int number = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        ++number;
        if (!line.startsWith('['))
            continue;
        if (line.endsWith(']') && line.size() >= 3)
            names.insert(QString::fromUtf8(line.mid(1, line.size() - 2)).trimmed());
        else
            qWarning("Settings file %s line %d: broken section header \"%s\"", qPrintable(path), number,
                     line.left(80).constData());
    }
    return names;
}

static void reportStatus(const QSettings& settings, const QString& path)
{
    if (settings.status() == QSettings::AccessError)
        qWarning("Settings file %s cannot be read", qPrintable(path));
    else if (settings.status() == QSettings::FormatError)
        qWarning("Settings file %s is malformed: its keys may be missing or in the wrong section", qPrintable(path));
}

orlixSettings::orlixSettings()
{
    initLauncherResources();
    m_settingsPath = locateSettingsFile();
    qDebug().nospace() << "[YVK]Load ini file from " << m_settingsPath;
    m_pSettings = new QSettings(m_settingsPath, QSettings::IniFormat);
    loadGlobalSettings();
    reportStatus(*m_pSettings, m_settingsPath);
    m_sectionNames = scanSectionHeaders(m_settingsPath);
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

bool orlixSettings::hasSection(const QString& group)
{
    return !group.isEmpty() && (m_sectionNames.contains(group) || m_pSettings->childGroups().contains(group));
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
