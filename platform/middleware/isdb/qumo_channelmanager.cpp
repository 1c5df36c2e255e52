/*
 * Adds this class's own "construct" and "destruct" entries to the journal; programme operations
 * are left to subclasses.
 */
#include "qumo_channelmanager.h"

#include "mw_objectjournal.h"

Qumo_ChannelManager::Qumo_ChannelManager()
{
    MW_ObjectJournal::Record(this, "Qumo_ChannelManager", "construct");
}

Qumo_ChannelManager::~Qumo_ChannelManager()
{
    MW_ObjectJournal::Record(this, "Qumo_ChannelManager", "destruct");
}
