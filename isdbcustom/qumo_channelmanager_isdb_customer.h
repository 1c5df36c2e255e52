// Customer variant of the middleware's ISDB-T channel manager: behaves exactly as its base.
#ifndef QUMO_CHANNELMANAGER_ISDB_CUSTOMER_H
#define QUMO_CHANNELMANAGER_ISDB_CUSTOMER_H

#include "isdbcustom_api.h"
#include "qumo_channelmanager_isdb.h"

class ISDBCUSTOM_API Qumo_ChannelManager_ISDB_Customer : public Qumo_ChannelManager_ISDB {
public:
    Qumo_ChannelManager_ISDB_Customer();
    ~Qumo_ChannelManager_ISDB_Customer() override;
};

#endif
