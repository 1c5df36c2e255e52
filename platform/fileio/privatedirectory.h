// A directory of this user that no one else can enter or write, for records and sockets.
#ifndef YVK_FILEIO_PRIVATEDIRECTORY_H
#define YVK_FILEIO_PRIVATEDIRECTORY_H

#include <string>

namespace yvk {

// Creates dir with mode 0700 when missing. True when it is then a directory (not a link to
// one) owned by this user with no access for group or world; a directory of ours with a
// looser mode is tightened to 0700 first. Anyone else's is refused.
bool ensurePrivateDirectory(const std::string& dir);

} // namespace yvk

#endif
