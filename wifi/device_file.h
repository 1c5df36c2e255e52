// Files the Wi-Fi library keeps in the set's shared directories ("/dev/shm"). They are written
// owner-only and, read or written, only ever opened as private files (fileio/privatefile.h):
// never through a link or FIFO planted at the fixed name, never another user's file.
#ifndef DEVICE_FILE_H
#define DEVICE_FILE_H

#include <string>
#include <vector>

class DeviceFile
{
public:
    struct Line {
        std::string text;  // without the line end
        bool ended;        // false for a last line that has no line feed
    };

    // Replaces the whole file with text (mode 0600). False when it cannot be written.
    static bool writeWhole(const std::string& path, const std::string& text);

    // Makes an existing private file owner-only (0600) again, for files that another program
    // rewrites with its own mode. False when there is no such file.
    static bool keepOwnerOnly(const std::string& path);

    // The first line, without its line end; empty when the file cannot be read.
    static std::string firstLine(const std::string& path);

    // Every line of the file. False when it cannot be opened or is not a private file.
    static bool readLines(const std::string& path, std::vector<Line>* lines);

    // The lines of a text as readLines gives those of a file holding it.
    static std::vector<Line> splitLines(const std::string& content);
};

#endif
