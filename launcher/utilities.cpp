/*
 * Collects helpers for symbol lookup, process and cursor state, storage clearing, typed addresses,
 * option parsing and exit. The storage helpers share one pattern: the engine is taken off a
 * directory, emptyDirectory() deletes the files in it, and the engine is put back. That order
 * matters, because the files must not disappear while the engine may be using them.
 */
#include "utilities.h"

#include "fileio/environmentinteger.h"
#include "processtable.h"
#include "toolkit/qwsserver.h"
#include "tracesink.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>
#include <QRegExp>
#include <QWebSettings>
#include <QWidget>
#include <QtDebug>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

void* checkSymbolExistence(const char* pstrSymbol, const char* pstrHint,
                           bool bAssertMissingSymbol, const char* pstrLibrary)
{
    fprintf_ptr(stderr, ">%s[%4d], pstrSymbol=%s, bAssertMissingSymbol=%d, pstrLibrary=%s\n",
                __FUNCTION__, __LINE__, pstrSymbol, bAssertMissingSymbol,
                pstrLibrary ? pstrLibrary : "(null)");
    void* handle = RTLD_DEFAULT;
    if (pstrLibrary) {
        // Stays open on purpose: the address we hand out must remain valid.
        handle = dlopen(pstrLibrary, RTLD_LAZY);
        if (!handle) {
            fprintf(stderr, " %s[%4d], failed to dlopen %s (%s)\n", __FUNCTION__, __LINE__,
                    pstrLibrary, dlerror());
            if (bAssertMissingSymbol)
                abort();
            return nullptr;
        }
    }
    // Clears an older error, so that the dlerror() after dlsym() speaks only of this lookup.
    dlerror();
    void* address = dlsym(handle, pstrSymbol);
    const char* error = dlerror();
    // dlsym() can return a null address without reporting an error; that counts as missing too,
    // since a caller could not call through it.
    if (!address || error) {
        fprintf(stderr, " %s[%4d], failed to find %s (%s)\n", __FUNCTION__, __LINE__, pstrSymbol,
                error ? error : "null address");
        fprintf(stderr, "%s\n\n", pstrHint ? pstrHint : "");
        if (bAssertMissingSymbol) {
            fprintf(stderr, "The process will abort execution in 3 seconds...\n\n");
            sleep(3);
            abort();
        }
        return nullptr;
    }
    return address;
}

int readDecimalEnv(const char* name)
{
    return yvk::environmentInteger(name);
}

int getPidByName(const char* name)
{
    // A direct look at the process table: no shell and no pidof to start on every launch.
    return name ? ProcessTable().pidOf(name) : -1;
}

bool getCursorVisible()
{
    return QWSServer::isCursorVisible();
}

void setCursorVisible(bool visible)
{
    QWSServer::setCursorVisible(visible);
}

bool isUpperStack(QWidget* w)
{
    return w && (w->windowFlags() & Qt::WindowStaysOnTopHint);
}

void markIgnorePatch(QObject* window)
{
    // An unset FullUpdate reads as 0, so windows are marked by default.
    if (window && readDecimalEnv("FullUpdate") != 1)
        window->setProperty("IGNORE_PATCH", true);
}

void clearMemoryCaches()
{
    QWebSettings::clearMemoryCaches();
}

void emptyDirectory(const QString& path)
{
    QDir dir(path);
    if (!dir.exists())
        return;
    // Without Hidden and System, dot files and broken links would stay behind; without
    // NoDotAndDotDot the recursion would climb into the parent directory.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::DirsFirst);
    for (const QFileInfo& entry : entries) {
        // A link is removed as a file: emptying never reaches through it into another tree.
        if (entry.isDir() && !entry.isSymLink())
            emptyDirectory(entry.absoluteFilePath());
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

// Empties one of the engine's global storage directories while the engine does not use it.
static void clearGlobalStorage(QWebSettings::WebAttribute enabledBy, QString (*path)(), void (*setPath)(const QString&))
{
    const QString directory = path();
    // The empty path has to be caught here: QDir reads it as the current directory, and
    // emptyDirectory() would then delete the files of the working directory.
    if (!QWebSettings::globalSettings()->testAttribute(enabledBy) || directory.isEmpty())
        return;
    // The path was saved above because this call wipes it from the settings; the last line
    // restores the same value.
    setPath(QString());
    emptyDirectory(directory);
    setPath(directory);
}

void clearOfflineStorage()
{
    clearGlobalStorage(QWebSettings::OfflineStorageDatabaseEnabled, &QWebSettings::offlineStoragePath,
                       &QWebSettings::setOfflineStoragePath);
}

void clearOfflineWebApplicationCache()
{
    clearGlobalStorage(QWebSettings::OfflineWebApplicationCacheEnabled, &QWebSettings::offlineWebApplicationCachePath,
                       &QWebSettings::setOfflineWebApplicationCachePath);
}

void clearLocalStorage(QWebSettings* settings)
{
    if (!settings || !settings->testAttribute(QWebSettings::LocalStorageEnabled)
        || settings->localStoragePath().isEmpty())
        return;
    // Here the attribute is switched off and not the path, so localStoragePath() still names the
    // directory for the next line.
    settings->setAttribute(QWebSettings::LocalStorageEnabled, false);
    emptyDirectory(settings->localStoragePath());
    settings->setAttribute(QWebSettings::LocalStorageEnabled, true);
}

QUrl urlFromUserInput(const QString& input)
{
    QString text = input;
    const QFileInfo file(text);
    // A relative name such as "index.html" could be read as a host name by fromUserInput(); an
    // existing file is therefore turned into an absolute path first.
    if (file.exists() && file.isRelative())
        text = file.absoluteFilePath();

    QString userInfo;
    QRegExp withUserInfo("^([a-zA-Z]+://)(.*)@(.*)$");
    if (withUserInfo.exactMatch(text)) {
        userInfo = withUserInfo.cap(2);
        text = withUserInfo.cap(1) + withUserInfo.cap(3);
    }
    QUrl url = QUrl::fromUserInput(text);
    if (!userInfo.isEmpty())
        url.setUserInfo(userInfo);
    return url;
}

QString takeOptionValue(QStringList* args, int index)
{
    // A following argument that starts with a dash is taken as the next option, not as a value.
    // With "-u x -f", index 0 returns "x" and index 1 returns a null string.
    if (!args || index < 0 || index + 1 >= args->count() || args->at(index + 1).startsWith('-'))
        return QString();
    // The value leaves the list but the option stays, so a caller walking on from index does not
    // meet the value as an argument of its own.
    return args->takeAt(index + 1);
}

QStringList enumToKeys(const QMetaObject& metaObject, const QString& enumName, const QString& suffix)
{
    QStringList keys;
    const int index = metaObject.indexOfEnumerator(enumName.toLatin1().constData());
    // A name the meta-object does not know gives an empty list.
    if (index < 0)
        return keys;
    const QMetaEnum enumerator = metaObject.enumerator(index);
    for (int value = 0; value < enumerator.keyCount(); ++value) {
        QString key = QString::fromLatin1(enumerator.valueToKey(value));
        keys.append(key.remove(suffix, Qt::CaseSensitive));
    }
    return keys;
}

QString formatKeys(QStringList keys)
{
    return keys.join('|');
}

void appQuit(int status, const QString& message)
{
    if (!message.isEmpty()) {
        // Only a positive status is labelled an error; with zero or a negative one the message is
        // printed in quotes.
        if (status > 0)
            qDebug("ERROR: %s", message.toLatin1().constData());
        else
            qDebug("\"%s\"", message.toLatin1().constData());
    }
    // exit() runs the static destructors but does not unwind the callers, so their local objects
    // are not destroyed.
    exit(status);
}
