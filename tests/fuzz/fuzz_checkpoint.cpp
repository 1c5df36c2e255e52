// The crash checkpoint as the guard's restore reads it back after a crash.
#include "manager/checkpointfile.h"

#include "fuzzinput.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string root = fuzzinput::scratchDirectory();
    ::setenv("YVK_DEVICE_ROOT", root.c_str(), 1);
    const std::string shm = root + "/dev/shm";
    ::system(("mkdir -p '" + shm + "'").c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const CheckpointFile checkpoint;
    if (!fuzzinput::writeFile(checkpoint.path().toStdString(), data, size))
        return 0;
    QStringList fields;
    if (checkpoint.read(&fields)) {
        for (const QString& field : fields) {
            if (field.isEmpty() || field.contains('^'))
                std::abort();
        }
    }
    // What the launcher writes for a name and URL taken from the input reads back the same.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QString name = text.section('\n', 0, 0).remove(QLatin1Char(0)).remove(QLatin1Char(94)).remove(QLatin1Char(13)).trimmed();
    const QString url = text.section(QLatin1Char(10), 1).remove(QLatin1Char(0)).remove(QLatin1Char(10)).remove(QLatin1Char(13));
    if (!name.isEmpty() && !url.trimmed().isEmpty() && checkpoint.write(name, url)
        && checkpoint.read(&fields) && fields.value(0) != name)
        std::abort();
    return 0;
}
