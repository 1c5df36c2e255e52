// The crash checkpoint as the guard's restore reads it back after a crash: the file's content
// as read takes it apart, and what write puts in the file for a name and URL taken from the
// input.
#include "manager/checkpointfile.h"

#include <QByteArray>
#include <QStringList>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<int>(size));
    for (const QString& field : CheckpointFile::parse(content)) {
        if (field.isEmpty() || field.contains('^'))
            std::abort();
    }
    // What the launcher writes for a name and URL taken from the input reads back the same.
    const QString text = QString::fromUtf8(content);
    const QString name = text.section('\n', 0, 0).remove(QLatin1Char(0)).remove(QLatin1Char(94)).remove(QLatin1Char(13)).trimmed();
    const QString url = text.section(QLatin1Char(10), 1).remove(QLatin1Char(0)).remove(QLatin1Char(10)).remove(QLatin1Char(13));
    if (!name.isEmpty() && !url.trimmed().isEmpty()
        && CheckpointFile::parse(CheckpointFile::content(name, url)).value(0) != name)
        std::abort();
    return 0;
}
