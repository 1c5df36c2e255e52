// Small free functions the rest of the launcher leans on.
#ifndef YVK_UTILITIES_H
#define YVK_UTILITIES_H

#include <QString>
#include <QStringList>
#include <QUrl>

class QObject;
class QWebSettings;
class QWidget;
struct QMetaObject;

// Address of an optional engine symbol, or null. With bAssertMissingSymbol a missing symbol
// ends the process after a 3 s warning. pstrLibrary null means the process's global scope.
void* checkSymbolExistence(const char* pstrSymbol, const char* pstrHint,
                           bool bAssertMissingSymbol, const char* pstrLibrary);

// An environment variable by the rule of fileio/environmentinteger.h (decimal); 0 when unset
// or not a number.
int readDecimalEnv(const char* name);

// Process id of a running program with that name (read from the process table as pidof
// matches: argv[0], the executable, or the kernel's name of the process), or -1.
int getPidByName(const char* name);

// The mouse cursor of the window-system server.
bool getCursorVisible();
void setCursorVisible(bool visible);

bool isUpperStack(QWidget* w);

// Marks a window "IGNORE_PATCH" for the platform's graphics back end unless FullUpdate is 1.
void markIgnorePatch(QObject* window);

void clearMemoryCaches();
void clearOfflineStorage();
void clearOfflineWebApplicationCache();
void clearLocalStorage(QWebSettings* settings);

// Empties a directory tree: every file goes, the directories stay.
void emptyDirectory(const QString& path);

QUrl urlFromUserInput(const QString& input);

QString takeOptionValue(QStringList* args, int index);
QStringList enumToKeys(const QMetaObject& metaObject, const QString& enumName, const QString& suffix);
QString formatKeys(QStringList keys);

[[noreturn]] void appQuit(int status, const QString& message = QString());

#endif
