// Where the engine keeps what pages store. The same folders as QWebSettings::enablePersistentStorage,
// but the icon database, a database with a thread of its own, opens only for the windows that
// show page icons: the developer windows.
#ifndef YVK_ENGINESTORAGE_H
#define YVK_ENGINESTORAGE_H

#include <QString>

namespace EngineStorage {

// Local storage, the offline storage databases and the application cache under path (the
// application's data folder when empty), all switched on. Opens no database itself.
void enable(const QString& path);
// The icon database in the same folder, from now on; the first call opens it.
void enableIconDatabase();
// The folder of the latest enable(); empty before it.
QString path();

} // namespace EngineStorage

#endif
