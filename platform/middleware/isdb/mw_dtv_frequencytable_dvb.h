// RF channel numbers to transponder settings for one band plan (by default the European UHF
// band: channels 21 to 69, 8 MHz apart from 474 MHz).
#ifndef MW_DTV_FREQUENCYTABLE_DVB_H
#define MW_DTV_FREQUENCYTABLE_DVB_H

#include "mw_isdb_types.h"

class QUMO_MW_API MW_DTV_FREQUENCYTABLE_DVB {
public:
    MW_DTV_FREQUENCYTABLE_DVB();
    virtual ~MW_DTV_FREQUENCYTABLE_DVB();

    // False, with the setting untouched, for a channel outside the band plan.
    virtual bool GetTransponderSetting(unsigned char u8RfChannelNo, MW_DTV_TRANSPONDER_s& stSetting);

protected:
    explicit MW_DTV_FREQUENCYTABLE_DVB(const MW_DTV_BANDPLAN_s& stBandPlan);

private:
    MW_DTV_BANDPLAN_s m_stBandPlan;
};

#endif
