// Files of this user at fixed names in directories that other processes can write to.
//
// Someone else may have put anything at such a name first: a symbolic or hard link to a file
// of ours elsewhere, a FIFO that would block the opener for good, a file of another user or
// one that others may write. Only a regular file that this user owns, that no group or
// world may write and that has no second name is ever opened.
#ifndef YVK_FILEIO_PRIVATEFILE_H
#define YVK_FILEIO_PRIVATEFILE_H

#include <string>

namespace yvk {

// A descriptor (close-on-exec, blocking) of the file at path, or -1 with errno set: the
// open's own error (ENOENT when missing; ELOOP or EMLINK for a symbolic link, ENXIO for a
// FIFO with no reader), or EPERM when the file breaks one of the rules above.
//
// flags are open(2)'s: O_RDONLY, O_WRONLY or O_RDWR with O_CREAT, O_EXCL, O_APPEND, O_TRUNC.
// A created file gets mode 0600. O_TRUNC is applied only once the file has passed, so a file
// that is refused is never cut short; a file opened for writing is left owner-only (0600).
// Opening never blocks on a FIFO or a device.
int openPrivateFile(const std::string& path, int flags);

} // namespace yvk

#endif
