/*
 * Defines an empty constructor and destructor over the base manager.
 */
#include "qumo_channelmanager_isdb_customer.h"

Qumo_ChannelManager_ISDB_Customer::Qumo_ChannelManager_ISDB_Customer()
{
}

Qumo_ChannelManager_ISDB_Customer::~Qumo_ChannelManager_ISDB_Customer() = default;
