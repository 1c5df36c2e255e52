// The channel manager's DVB family: stepping through the programme list.
#ifndef QUMO_CHANNELMANAGER_DVB_H
#define QUMO_CHANNELMANAGER_DVB_H

#include "qumo_channelmanager.h"

class QUMO_MW_API Qumo_ChannelManager_DVB : public Qumo_ChannelManager {
public:
    Qumo_ChannelManager_DVB();
    ~Qumo_ChannelManager_DVB() override;

    virtual bool DtvProgramUp() { return false; }
    virtual bool DtvProgramDown() { return false; }
    virtual bool IsDtvHaveThisRfChannelNo(unsigned char) { return false; }
};

#endif
