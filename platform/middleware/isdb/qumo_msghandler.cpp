#include "qumo_msghandler.h"

#include "mw_objectjournal.h"

Qumo_MsgHandler::Qumo_MsgHandler()
{
    MW_ObjectJournal::Record(this, "Qumo_MsgHandler", "construct");
}

Qumo_MsgHandler::~Qumo_MsgHandler()
{
    MW_ObjectJournal::Record(this, "Qumo_MsgHandler", "destruct");
}

const Qumo_MsgMap_s* Qumo_MsgHandler::GetMessageMap() const
{
    static const Qumo_MsgMap_s map{nullptr, "Qumo_MsgHandler"};
    return &map;
}

int Qumo_MsgHandler::OnCommand(unsigned long, unsigned long)
{
    return -1;
}

int Qumo_MsgHandler::OnEvent(unsigned long, unsigned long)
{
    return -1;
}
