// The launcher's crash checkpoint "/dev/shm/YVKLauncher.checkpoint" (under $YVK_DEVICE_ROOT)
// as the guard reads it: the application and URL the viewer had when the launcher died. Only
// a private file of this user is believed (fileio/privatefile.h); its last line is read as the
// launcher reads it.
#ifndef YVK_GUARDCHECKPOINT_H
#define YVK_GUARDCHECKPOINT_H

#include <string>

class GuardCheckpoint
{
public:
    // false, both fields empty, when there is no checkpoint of ours.
    static bool read(std::string* application, std::string* url);
    // So that a launcher started without a restore does not restore it on a later death.
    static void remove();
    // The application and URL of a checkpoint's content.
    static void parse(const std::string& content, std::string* application, std::string* url);
};

#endif
