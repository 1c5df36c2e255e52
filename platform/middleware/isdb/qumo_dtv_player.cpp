#include "qumo_dtv_player.h"

#include "mw_objectjournal.h"

Qumo_DTV_Player::Qumo_DTV_Player(unsigned char u8Path)
    : Qumo_Player(u8Path)
{
    MW_ObjectJournal::Record(this, "Qumo_DTV_Player", "construct");
}

Qumo_DTV_Player::~Qumo_DTV_Player()
{
    MW_ObjectJournal::Record(this, "Qumo_DTV_Player", "destruct");
}
