/*
 * Defines an empty constructor and destructor over the base scan.
 */
#include "mw_dtv_scan_isdb_customer.h"

MW_DTV_Scan_ISDB_Customer::MW_DTV_Scan_ISDB_Customer()
{
}

MW_DTV_Scan_ISDB_Customer::~MW_DTV_Scan_ISDB_Customer() = default;
