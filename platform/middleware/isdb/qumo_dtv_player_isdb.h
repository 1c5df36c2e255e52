// The ISDB-T digital-TV player.
#ifndef QUMO_DTV_PLAYER_ISDB_H
#define QUMO_DTV_PLAYER_ISDB_H

#include "qumo_dtv_player_dvb.h"

class QUMO_MW_API Qumo_DTV_Player_ISDB : public Qumo_DTV_Player_DVB {
public:
    explicit Qumo_DTV_Player_ISDB(unsigned char u8Path);
    ~Qumo_DTV_Player_ISDB() override;

    // The DVB answer as it stands, whatever a further class makes of the operation.
    bool GetCurrentProgramInfo(ST_DTV_PROGRAM_INFO& stInfo) override
    {
        return Qumo_DTV_Player_DVB::GetCurrentProgramInfo(stInfo);
    }
};

#endif
