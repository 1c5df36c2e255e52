// The application manager's environment text as the launcher imports it (lang, country, TZ,
// ConnectType into the process environment and the default locale).
#include "apmlink.h"

#include "apm/apmstub.h"
#include "fuzzinput.h"

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A runtime directory that cannot be made (a file holds its name) keeps the application
    // manager's environment text in memory, as the set's own manager hands it over, and keeps
    // the stand-in from logging every call into a file that would grow with each input.
    const std::string runtime = fuzzinput::scratchDirectory() + "/no-runtime-dir";
    fuzzinput::writeFile(runtime, reinterpret_cast<const uint8_t*>(""), 0);
    ::setenv("YVK_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("YVK_DEVICE_ROOT", fuzzinput::scratchDirectory().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0')); // the text travels as a C string
    APMStub_SetEnvironment(text.c_str());
    updateEnvFromAPM();
    // Every imported value is one word: the patterns stop at blanks.
    for (const char* name : {"lang", "country", "TZ", "ConnectType"}) {
        const char* value = std::getenv(name);
        if (value && std::strchr(value, ' '))
            std::abort();
    }
    return 0;
}
