// Events posted to a named process reach that process when it serves the socket
// "<runtime dir>/apm-<name>.sock"; without one they are only recorded. The frame and reply
// format are in ipcprotocol.h.
//
//   kind  numbers               text        meaning
//   'P'   poster's process id   event name  the event that process posted to this one
#ifndef YVK_APMPOSTEDEVENTPROTOCOL_H
#define YVK_APMPOSTEDEVENTPROTOCOL_H

#include "ipc/ipcprotocol.h"

#include <string>
#include <vector>

namespace ApmPostedEventProtocol {

enum Kind : char {
    Posted = 'P',
};

inline const std::vector<IpcRequestLayout>& layouts()
{
    static const std::vector<IpcRequestLayout> table = {{Posted, 1, true}};
    return table;
}

// "apm-<process>.sock"; empty unless process is a plain program name (letters, digits, '_',
// '-', '.'; not starting with '.'; at most 64 bytes), so a target never names another path.
inline std::string socketNameOf(const std::string& process)
{
    if (process.empty() || process.size() > 64 || process[0] == '.')
        return std::string();
    for (const char c : process) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == '.';
        if (!plain)
            return std::string();
    }
    return "apm-" + process + ".sock";
}

} // namespace ApmPostedEventProtocol

#endif
