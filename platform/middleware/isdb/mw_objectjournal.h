// Construction and destruction of the middleware's ISDB objects, level by level, so that
// tools and tests can see what ran for an object and with which arguments.
#ifndef MW_OBJECTJOURNAL_H
#define MW_OBJECTJOURNAL_H

#include "mw_isdb_types.h"

#include <string>
#include <vector>

class QUMO_MW_API MW_ObjectJournal {
public:
    struct Entry_s {
        const void* pObject;
        std::string className;
        std::string event;     // "construct" or "destruct"
        std::string detail;    // constructor arguments, where the class takes any
    };

    static void Record(const void* pObject, const char* className, const char* event,
                       const std::string& detail = std::string());
    static std::vector<Entry_s> ForObject(const void* pObject);
    static void Clear();
};

#endif
