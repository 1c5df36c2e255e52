// The requests of the web-app-manager service's socket, "<runtime dir>/webappmgr.sock"; the
// frame and reply format are in ipcprotocol.h. Numbers travel as 32-bit words: the signed
// fields (codes, indices, visibility, layer) as two's complement.
//
//   kind  numbers                                   text   callback
//   'C'   code                                      args   command
//   'Q'   code, buffer size (<= kMaxQuerySize)      -      query; the reply holds the answer
//   'K'   type, key symbol, modifiers, layer        -      key event
//   'M'   six unsigned values, layer                -      mouse event
//   'L'   index                                     uri    load page
//   'U'   index                                     -      unload page
//   'V'   visibility, index                         -      page visibility
#ifndef YVK_WEBAPPMGRPROTOCOL_H
#define YVK_WEBAPPMGRPROTOCOL_H

#include "ipc/ipcprotocol.h"

#include <cstdint>
#include <vector>

namespace WebAppMgrProtocol {

constexpr const char* kSocketName = "webappmgr.sock";

// The largest answer buffer a query may ask for: it must come back in one reply frame.
constexpr uint32_t kMaxQuerySize = 32 * 1024;

enum Kind : char {
    Command = 'C',
    Query = 'Q',
    Key = 'K',
    Mouse = 'M',
    LoadPage = 'L',
    UnloadPage = 'U',
    PageVisible = 'V',
};

inline const std::vector<IpcRequestLayout>& layouts()
{
    static const std::vector<IpcRequestLayout> table = {
        {Command, 1, true}, {Query, 2, false}, {Key, 4, false}, {Mouse, 7, false},
        {LoadPage, 1, true}, {UnloadPage, 1, false}, {PageVisible, 2, false},
    };
    return table;
}

} // namespace WebAppMgrProtocol

#endif
