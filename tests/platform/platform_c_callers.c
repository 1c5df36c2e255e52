/* The application manager's and secure storage's headers compiled as C, as the set's C
 * callers use them. */
#include "apm/apm.h"
#include "apm/apmstub.h"
#include "securestorage/securestorage.h"

#include <string.h>

/* Posts one event from C; 0 when the library accepted it. */
int postEventFromC(const char* target, const char* name)
{
    unsigned char record[APM_EVENT_SIZE];
    memset(record, 0, sizeof record);
    strncpy((char*)record + APM_EVENT_NAME_OFFSET, name, APM_EVENT_SIZE - APM_EVENT_NAME_OFFSET - 1);
    return APM_PostEvent(target, record);
}

/* A stored file's length asked from C. */
int secureFileLengthFromC(const char* path)
{
    return DDI_Get_SecureFileLength(path);
}
