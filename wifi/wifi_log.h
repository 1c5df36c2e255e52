// Console lines of the Wi-Fi library. Failures and state changes go to standard output as one
// bold red line with source file, function and line; a few progress notes are printed plain.
#ifndef WIFI_LOG_H
#define WIFI_LOG_H

#define WIFI_LOG(...) WifiLog::framed(__FILE__, __func__, __LINE__, __VA_ARGS__)

class WifiLog
{
public:
    // "\033[1;31m<file> <function>(<line>) <message>\033[0m\n", written in one piece.
    static void framed(const char* file, const char* function, int line, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    static void plain(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

#endif
