// The settings file "YVKLauncher.ini" and its keys: the global sections, the language table
// and every application section applied over the base options.
#include "manager/applicationoptions.h"
#include "orlixsettings.h"

#include "fuzzinput.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

std::string settingsPath()
{
    return fuzzinput::scratchDirectory() + "/YVKLauncher.ini";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzinput::writeFile(settingsPath(), reinterpret_cast<const uint8_t*>(""), 0);
    ::setenv("YVK_SETTING", settingsPath().c_str(), 1);
    ::setenv("YVK_DEVICE_ROOT", fuzzinput::scratchDirectory().c_str(), 1);
    orlixSettings::getInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzzinput::writeFile(settingsPath(), data, size))
        return 0;
    // The settings read a file again only when its size or time (to the millisecond) changed:
    // each input gets a time of its own, so none is mistaken for the one before.
    static time_t inputTime = 1000000000;
    const struct timespec times[2] = {{++inputTime, 0}, {inputTime, 0}};
    if (::utimensat(AT_FDCWD, settingsPath().c_str(), times, 0) != 0)
        return 0;
    // Settings objects of one file share what was read: a sync of any of them reads the file
    // again for the launcher's own.
    QSettings reader(QString::fromStdString(settingsPath()), QSettings::IniFormat);
    reader.sync();
    orlixSettings* settings = orlixSettings::getInstance();
    settings->loadGlobalSettings();
    settings->getSettings().toHash();
    settings->getAppCacheSettings().toHash();
    settings->iso639ToRfc5646(QStringLiteral("eng"));
    const WindowOptions base;
    // The first few sections: each is applied alone, and more would only repeat the work.
    for (const QString& group : reader.childGroups().mid(0, 4)) {
        const WindowOptions options = ApplicationOptions::load(base, group);
        if (options.appName != group)
            std::abort();
    }
    return 0;
}
