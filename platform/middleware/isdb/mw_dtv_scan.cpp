/*
 * Journals the base level of a scan object; ScanMain returns at once unless a subclass overrides
 * it.
 */
#include "mw_dtv_scan.h"

#include "mw_objectjournal.h"

MW_DTV_Scan::MW_DTV_Scan()
{
    MW_ObjectJournal::Record(this, "MW_DTV_Scan", "construct");
}

MW_DTV_Scan::~MW_DTV_Scan()
{
    MW_ObjectJournal::Record(this, "MW_DTV_Scan", "destruct");
}

void MW_DTV_Scan::ScanMain()
{
}
