/*
 * Packs a request into a payload and unpacks it against a table of layouts. encode() writes no
 * counts, so decode() depends on the layout of the kind byte to know where the numbers end and the
 * text starts.
 */
#include "ipc/ipcrequest.h"

#include "ipc/ipcbytes.h"

#include <algorithm>

IpcRequest::IpcRequest(char kind, std::vector<uint32_t> numbers, std::string text)
    : m_kind(kind)
    , m_numbers(std::move(numbers))
    , m_text(std::move(text))
{
}

std::string IpcRequest::encode() const
{
    std::string payload(1, m_kind);
    for (uint32_t number : m_numbers)
        appendUint32(&payload, number);
    return payload + m_text;
}

// *request is assigned only after all checks have passed, so a failed call leaves it as it was.
bool IpcRequest::decode(const std::string& payload, const std::vector<IpcRequestLayout>& layouts,
                        IpcRequest* request, std::string* error)
{
    if (payload.empty()) {
        *error = "empty request";
        return false;
    }
    const auto layout = std::find_if(layouts.begin(), layouts.end(), [&](const IpcRequestLayout& l) {
        return l.kind == payload[0];
    });
    if (layout == layouts.end()) {
        *error = "unknown request kind " + std::to_string(static_cast<unsigned char>(payload[0]));
        return false;
    }
    // With one number the text starts at 1 + 4 = 5; a kind without text must then be exactly 5
    // bytes long.
    const size_t textStart = 1 + 4 * layout->numberCount;
    const bool sizeFits = layout->carriesText ? payload.size() >= textStart : payload.size() == textStart;
    if (!sizeFits) {
        *error = "request of kind '" + std::string(1, layout->kind) + "' has the wrong length";
        return false;
    }
    std::vector<uint32_t> numbers;
    for (size_t offset = 1; offset < textStart; offset += 4)
        numbers.push_back(readUint32(payload.data() + offset));
    // When the payload ends at textStart this gives an empty text, which is valid.
    std::string text = payload.substr(textStart);
    if (text.find('\0') != std::string::npos) {
        *error = "request text holds a NUL byte";
        return false;
    }
    *request = IpcRequest(layout->kind, std::move(numbers), std::move(text));
    return true;
}
