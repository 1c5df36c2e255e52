// The directory of the application manager's records and environment file.
#ifndef YVK_APMRECORDDIR_H
#define YVK_APMRECORDDIR_H

#include <string>

// "<runtime dir>/apm", created owner-only when missing; empty when it is not a private
// directory of this user (so nothing is ever written through someone else's directory).
std::string apmRecordDir();

#endif
