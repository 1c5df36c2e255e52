// Root of the middleware's channel scans: ScanMain is the scan thread's entry.
#ifndef MW_DTV_SCAN_H
#define MW_DTV_SCAN_H

#include "mw_isdb_types.h"

class QUMO_MW_API MW_DTV_Scan {
public:
    MW_DTV_Scan();
    virtual ~MW_DTV_Scan();

    virtual void ScanMain();
};

#endif
