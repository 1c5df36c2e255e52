// Customer variant of the middleware's ISDB-T digital-TV player: behaves exactly as its base.
#ifndef QUMO_DTV_PLAYER_ISDB_CUSTOMER_H
#define QUMO_DTV_PLAYER_ISDB_CUSTOMER_H

#include "isdbcustom_api.h"
#include "qumo_dtv_player_isdb.h"

class ISDBCUSTOM_API Qumo_DTV_Player_ISDB_Customer : public Qumo_DTV_Player_ISDB {
public:
    explicit Qumo_DTV_Player_ISDB_Customer(unsigned char u8Path);
    ~Qumo_DTV_Player_ISDB_Customer() override;
};

#endif
