/*
 * Replaces bytes one for one, so the length stays the same and bytes from 0x80 up, as in UTF-8
 * text, pass unchanged.
 */
#include "fileio/recordline.h"

namespace yvk {

std::string recordField(const std::string& text)
{
    std::string result = text;
    for (char& c : result) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            c = '?';
    }
    return result;
}

} // namespace yvk
