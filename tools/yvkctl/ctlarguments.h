// The operands of one yvkctl form, read as the form needs them. The first operand that does
// not fit is remembered as a one-line message; later reads then only return neutral values.
#ifndef YVK_CTLARGUMENTS_H
#define YVK_CTLARGUMENTS_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class CtlArguments
{
public:
    explicit CtlArguments(std::vector<std::string> operands);

    bool has(size_t index) const { return index < m_operands.size(); }
    // The operand as given; empty when it is missing.
    std::string text(size_t index) const;
    // As text(), for one field of a '^'-separated argument string: a '^' in it is refused.
    std::string field(size_t index, const char* name);
    // A decimal integer within the bounds.
    int32_t integer(size_t index, const char* name, int32_t min = INT32_MIN, int32_t max = INT32_MAX);
    // An unsigned value up to max, decimal or hexadecimal with 0x.
    uint32_t unsignedNumber(size_t index, const char* name, uint32_t max = UINT32_MAX);
    // The position of the operand among choices.
    uint32_t choice(size_t index, const char* name, std::initializer_list<const char*> choices);

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }

private:
    bool parseNumber(size_t index, const char* name, int base, long long min, long long max,
                     long long* value);
    void fail(const std::string& message);

    std::vector<std::string> m_operands;
    std::string m_error;
};

#endif
