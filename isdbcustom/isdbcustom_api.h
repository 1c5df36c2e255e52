// The library builds with everything hidden; only the customer classes are exported.
#ifndef ISDBCUSTOM_API_H
#define ISDBCUSTOM_API_H

#define ISDBCUSTOM_API __attribute__((visibility("default")))

#endif
