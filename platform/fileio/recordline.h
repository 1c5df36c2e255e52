// One line of a plain-text record file ("calls.log", "events.log" and the like).
#ifndef YVK_FILEIO_RECORDLINE_H
#define YVK_FILEIO_RECORDLINE_H

#include <string>

namespace yvk {

// text with every control character (line breaks included) replaced by '?': whoever supplies
// a field can never forge or split the lines of a record.
std::string recordField(const std::string& text);

} // namespace yvk

#endif
