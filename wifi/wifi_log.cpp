/*
 * Both entry points expand their arguments into one string with vformat and pass it to writeOut,
 * which flushes at once. framed wraps the message in colour, location and a newline, while plain
 * adds nothing.
 */
#include "wifi_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kBoldRed[] = "\033[1;31m";
const char kResetColour[] = "\033[0m";

std::string vformat(const char* format, va_list args)
{
    va_list copy;
    // Measuring consumes an argument list, so it works on a copy and leaves args usable for the
    // second pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return std::string();
    // vsnprintf also writes a terminating zero: "abc" needs 4 bytes here, and the resize below
    // brings the string back to 3.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    return text;
}

void writeOut(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

void WifiLog::framed(const char* file, const char* function, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = vformat(format, args);
    va_end(args);
    writeOut(std::string(kBoldRed) + baseName(file) + " " + function + "(" + std::to_string(line)
             + ") " + message + kResetColour + "\n");
}

void WifiLog::plain(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = vformat(format, args);
    va_end(args);
    writeOut(message);
}
