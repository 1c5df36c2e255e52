#include "qumo_player.h"

#include "mw_objectjournal.h"

#include <string>

Qumo_Player::Qumo_Player(unsigned char u8Path)
    : m_u8Path(u8Path)
{
    MW_ObjectJournal::Record(this, "Qumo_Player", "construct", "path=" + std::to_string(u8Path));
}

Qumo_Player::~Qumo_Player()
{
    MW_ObjectJournal::Record(this, "Qumo_Player", "destruct");
}
