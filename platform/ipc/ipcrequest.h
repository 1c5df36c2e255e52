// One request to a stand-in's socket: its kind, its numbers and its text (ipcprotocol.h).
#ifndef YVK_IPCREQUEST_H
#define YVK_IPCREQUEST_H

#include "ipc/ipcprotocol.h"

#include <cstdint>
#include <string>
#include <vector>

class IpcRequest
{
public:
    IpcRequest() = default;
    IpcRequest(char kind, std::vector<uint32_t> numbers, std::string text = std::string());

    char kind() const { return m_kind; }
    uint32_t number(size_t index) const { return m_numbers.at(index); }
    int32_t signedNumber(size_t index) const { return static_cast<int32_t>(m_numbers.at(index)); }
    const std::string& text() const { return m_text; }

    std::string encode() const;

    // false, with a one-line reason in *error, when payload does not follow one of layouts.
    static bool decode(const std::string& payload, const std::vector<IpcRequestLayout>& layouts,
                       IpcRequest* request, std::string* error);

private:
    char m_kind = 0;
    std::vector<uint32_t> m_numbers;
    std::string m_text;
};

#endif
