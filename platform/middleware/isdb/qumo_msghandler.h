// Root of the middleware's event-handling classes: a message map, commands and events.
#ifndef QUMO_MSGHANDLER_H
#define QUMO_MSGHANDLER_H

#include "mw_isdb_types.h"

class QUMO_MW_API Qumo_MsgHandler {
public:
    Qumo_MsgHandler();
    virtual const Qumo_MsgMap_s* GetMessageMap() const;
    virtual ~Qumo_MsgHandler();
    // 0 when handled, -1 when the class has no handler for it.
    virtual int OnCommand(unsigned long u32Command, unsigned long u32Param);
    virtual int OnEvent(unsigned long u32Event, unsigned long u32Param);
};

#endif
