#include "qumo_channelmanager_isdb.h"

#include "mw_objectjournal.h"

Qumo_ChannelManager_ISDB::Qumo_ChannelManager_ISDB()
{
    MW_ObjectJournal::Record(this, "Qumo_ChannelManager_ISDB", "construct");
}

Qumo_ChannelManager_ISDB::~Qumo_ChannelManager_ISDB()
{
    MW_ObjectJournal::Record(this, "Qumo_ChannelManager_ISDB", "destruct");
}

bool Qumo_ChannelManager_ISDB::ProgramSel(unsigned long, unsigned char)
{
    return true;
}

bool Qumo_ChannelManager_ISDB::SetProgramFavorite(unsigned long, unsigned char)
{
    return true;
}

bool Qumo_ChannelManager_ISDB::SetProgramLock(unsigned long, unsigned char)
{
    return true;
}

bool Qumo_ChannelManager_ISDB::SetProgramSkip(unsigned long, unsigned char)
{
    return true;
}

bool Qumo_ChannelManager_ISDB::SetProgramDel(unsigned long)
{
    return true;
}

bool Qumo_ChannelManager_ISDB::SetProgramHide(unsigned long, unsigned char)
{
    return true;
}

bool Qumo_ChannelManager_ISDB::SetProgramName(unsigned long, const std::string&)
{
    return true;
}
