#include "qumo_dtv_player_isdb.h"

#include "mw_objectjournal.h"

Qumo_DTV_Player_ISDB::Qumo_DTV_Player_ISDB(unsigned char u8Path)
    : Qumo_DTV_Player_DVB(u8Path)
{
    MW_ObjectJournal::Record(this, "Qumo_DTV_Player_ISDB", "construct");
}

Qumo_DTV_Player_ISDB::~Qumo_DTV_Player_ISDB()
{
    MW_ObjectJournal::Record(this, "Qumo_DTV_Player_ISDB", "destruct");
}
