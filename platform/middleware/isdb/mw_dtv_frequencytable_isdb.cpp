/*
 * Picks a 6 MHz band plan by country and leaves the channel lookup to the base class.
 */
#include "mw_dtv_frequencytable_isdb.h"

#include "mw_objectjournal.h"

#include <string>

namespace {
// Japan numbers its UHF channels from 13, the other member countries from 14.
MW_DTV_BANDPLAN_s BandPlanOf(MEMBER_COUNTRY enCountry)
{
    // Both plans start at the same centre, so channel 14 is 479143 kHz in Japan but 473143 kHz
    // elsewhere.
    if (enCountry == E_COUNTRY_JAPAN)
        return MW_DTV_BANDPLAN_s{13, 62, 473143, 6000, E_RF_CH_BAND_6MHz};
    return MW_DTV_BANDPLAN_s{14, 69, 473143, 6000, E_RF_CH_BAND_6MHz};
}
} // namespace

MW_DTV_FREQUENCYTABLE_ISDB::MW_DTV_FREQUENCYTABLE_ISDB(MEMBER_COUNTRY enCountry)
    : MW_DTV_FREQUENCYTABLE_DVB(BandPlanOf(enCountry))
{
    // The base constructor has already run, so its journal entry comes before this one.
    MW_ObjectJournal::Record(this, "MW_DTV_FREQUENCYTABLE_ISDB", "construct",
                             "country=" + std::to_string(enCountry));
}

MW_DTV_FREQUENCYTABLE_ISDB::~MW_DTV_FREQUENCYTABLE_ISDB()
{
    MW_ObjectJournal::Record(this, "MW_DTV_FREQUENCYTABLE_ISDB", "destruct");
}
