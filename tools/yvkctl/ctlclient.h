// Carries out one yvkctl form: sends its request and reports the reply, or prints one of the
// application manager's records. Every failure is one line on standard error.
#ifndef YVK_CTLCLIENT_H
#define YVK_CTLCLIENT_H

#include "ctlform.h"
#include "ipc/ipcreply.h"

#include <string>

class CtlClient
{
public:
    explicit CtlClient(int timeoutSeconds);

    // A CtlExitStatus.
    int perform(const CtlForm& form, const IpcRequest& request) const;

private:
    int exchange(const char* socketName, const IpcRequest& request, IpcReply* reply) const;
    static int report(const CtlForm& form, const IpcReply& reply, uint32_t querySize);
    static int printRecord(const char* folder, const char* fileName);

    int m_timeoutSeconds;
};

#endif
