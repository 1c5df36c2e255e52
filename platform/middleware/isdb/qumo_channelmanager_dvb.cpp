#include "qumo_channelmanager_dvb.h"

#include "mw_objectjournal.h"

Qumo_ChannelManager_DVB::Qumo_ChannelManager_DVB()
{
    MW_ObjectJournal::Record(this, "Qumo_ChannelManager_DVB", "construct");
}

Qumo_ChannelManager_DVB::~Qumo_ChannelManager_DVB()
{
    MW_ObjectJournal::Record(this, "Qumo_ChannelManager_DVB", "destruct");
}
