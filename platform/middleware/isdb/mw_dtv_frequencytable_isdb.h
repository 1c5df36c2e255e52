// The ISDB-T band plan of a member country: 6 MHz channels from 473.143 MHz.
#ifndef MW_DTV_FREQUENCYTABLE_ISDB_H
#define MW_DTV_FREQUENCYTABLE_ISDB_H

#include "mw_dtv_frequencytable_dvb.h"

class QUMO_MW_API MW_DTV_FREQUENCYTABLE_ISDB : public MW_DTV_FREQUENCYTABLE_DVB {
public:
    explicit MW_DTV_FREQUENCYTABLE_ISDB(MEMBER_COUNTRY enCountry);
    ~MW_DTV_FREQUENCYTABLE_ISDB() override;
};

#endif
