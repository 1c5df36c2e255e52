/*
 * Passes the path number to the base constructor and adds nothing.
 */
#include "qumo_dtv_player_isdb_customer.h"

Qumo_DTV_Player_ISDB_Customer::Qumo_DTV_Player_ISDB_Customer(unsigned char u8Path)
    : Qumo_DTV_Player_ISDB(u8Path)
{
}

Qumo_DTV_Player_ISDB_Customer::~Qumo_DTV_Player_ISDB_Customer() = default;
