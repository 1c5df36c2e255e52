/*
 * Points the engine's global settings at one folder and remembers it. The icon database path is
 * set only once both a folder and a request for it exist, so enable() and enableIconDatabase() may
 * come in either order. Both facts are plain globals without a lock.
 */
#include "toolkit/enginestorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QWebSettings>

namespace {

QString g_storagePath;
bool g_iconDatabaseWanted = false;

QString defaultStoragePath()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // With no data location, the folder becomes one named after the application in the home
    // directory.
    return data.isEmpty() ? QDir::homePath() + QLatin1Char('/') + QCoreApplication::applicationName() : data;
}

void openIconDatabase()
{
    if (g_iconDatabaseWanted && !g_storagePath.isEmpty())
        QWebSettings::setIconDatabasePath(g_storagePath);
}

} // namespace

namespace EngineStorage {

void enable(const QString& path)
{
    g_storagePath = path.isEmpty() ? defaultStoragePath() : path;
    QDir().mkpath(g_storagePath);
    QWebSettings::setOfflineWebApplicationCachePath(g_storagePath);
    QWebSettings::setOfflineStoragePath(g_storagePath + QStringLiteral("/Databases"));
    QWebSettings* global = QWebSettings::globalSettings();
    global->setLocalStoragePath(g_storagePath + QStringLiteral("/LocalStorage"));
    global->setAttribute(QWebSettings::LocalStorageEnabled, true);
    global->setAttribute(QWebSettings::OfflineStorageDatabaseEnabled, true);
    global->setAttribute(QWebSettings::OfflineWebApplicationCacheEnabled, true);
    openIconDatabase(); // follows to the new folder once developer windows use it
}

void enableIconDatabase()
{
    // Repeating the request is pointless: the path is set already, and a later enable() moves it.
    if (g_iconDatabaseWanted)
        return;
    g_iconDatabaseWanted = true;
    openIconDatabase();
}

QString path()
{
    return g_storagePath;
}

} // namespace EngineStorage
