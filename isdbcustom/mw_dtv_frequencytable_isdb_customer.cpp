/*
 * Passes the country to the base constructor and defines the destructor out of line.
 */
#include "mw_dtv_frequencytable_isdb_customer.h"

MW_DTV_FREQUENCYTABLE_ISDB_Customer::MW_DTV_FREQUENCYTABLE_ISDB_Customer(MEMBER_COUNTRY enCountry)
    : MW_DTV_FREQUENCYTABLE_ISDB(enCountry)
{
}

MW_DTV_FREQUENCYTABLE_ISDB_Customer::~MW_DTV_FREQUENCYTABLE_ISDB_Customer() = default;
