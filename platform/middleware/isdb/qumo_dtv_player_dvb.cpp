#include "qumo_dtv_player_dvb.h"

#include "mw_objectjournal.h"

#include <cstdio>

Qumo_DTV_Player_DVB::Qumo_DTV_Player_DVB(unsigned char u8Path)
    : Qumo_DTV_Player(u8Path)
{
    MW_ObjectJournal::Record(this, "Qumo_DTV_Player_DVB", "construct");
}

Qumo_DTV_Player_DVB::~Qumo_DTV_Player_DVB()
{
    MW_ObjectJournal::Record(this, "Qumo_DTV_Player_DVB", "destruct");
}

// Without a tuner every path plays the first programme of its own multiplex.
bool Qumo_DTV_Player_DVB::GetCurrentProgramInfo(ST_DTV_PROGRAM_INFO& stInfo)
{
    stInfo = ST_DTV_PROGRAM_INFO();
    stInfo.u32ProgramId = 1;
    stInfo.u16ProgramNumber = 1;
    stInfo.u16ServiceId = static_cast<unsigned short>(0x0400 + m_u8Path);
    stInfo.u8RfChannelNo = 14;
    stInfo.u8PlayerPath = m_u8Path;
    std::snprintf(stInfo.acProgramName, sizeof(stInfo.acProgramName), "Path %u", m_u8Path);
    return true;
}
