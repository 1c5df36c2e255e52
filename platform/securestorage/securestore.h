// Where a stored file lives on this machine, with every way out of the store closed.
#ifndef YVK_SECURESTORE_H
#define YVK_SECURESTORE_H

#include <string>

class SecureStore
{
public:
    // $YVK_SECURE_STORAGE_DIR, or the device's "/config/secure".
    static std::string directory();

    // Opens the stored file named by path for reading; -1 when it does not exist, is not a
    // regular file, or lies outside the store.
    static int openStoredFile(const char* path);

private:
    // path's components below the store, or empty when a component is ".." or path is empty.
    static std::string relativeInside(const char* path);
};

#endif
