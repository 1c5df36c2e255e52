// Customer variant of the middleware's ISDB-T channel scan: behaves exactly as its base.
#ifndef MW_DTV_SCAN_ISDB_CUSTOMER_H
#define MW_DTV_SCAN_ISDB_CUSTOMER_H

#include "isdbcustom_api.h"
#include "mw_dtv_scan_isdb.h"

class ISDBCUSTOM_API MW_DTV_Scan_ISDB_Customer : public MW_DTV_Scan_ISDB {
public:
    MW_DTV_Scan_ISDB_Customer();
    ~MW_DTV_Scan_ISDB_Customer() override;
};

#endif
