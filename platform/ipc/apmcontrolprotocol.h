// The requests of the application manager's event socket, "<runtime dir>/apm.sock", which
// exists while a process has joined; the frame and reply format are in ipcprotocol.h.
//
//   kind  numbers         text        delivered as
//   'N'   -               event name  OnNotify with the 256-byte record, the name from byte 4
//   'E'   -               env text    the text APM_RequestToReadEnv hands out from now on
//   'F'   granted (0/1)   -           OnGetFocus / OnLoseFocus
//   'R'   granted (0/1)   -           OnGetResource / OnLoseResource
//   'D'   -               -           OnDestroy
#ifndef YVK_APMCONTROLPROTOCOL_H
#define YVK_APMCONTROLPROTOCOL_H

#include "ipc/ipcprotocol.h"

#include <vector>

namespace ApmControlProtocol {

constexpr const char* kSocketName = "apm.sock";

enum Kind : char {
    Notify = 'N',
    Environment = 'E',
    Focus = 'F',
    Resource = 'R',
    Destroy = 'D',
};

inline const std::vector<IpcRequestLayout>& layouts()
{
    static const std::vector<IpcRequestLayout> table = {
        {Notify, 0, true}, {Environment, 0, true}, {Focus, 1, false}, {Resource, 1, false},
        {Destroy, 0, false},
    };
    return table;
}

} // namespace ApmControlProtocol

#endif
