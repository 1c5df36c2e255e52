/*
 * Takes the command line apart from left to right into options, form words and operands, and
 * passes the finished request to CtlClient. Whatever can be judged from the words alone is checked
 * first and ends in kExitUsage, so malformed input reaches no socket.
 */
#include "yvkctl.h"

#include "ctlclient.h"
#include "ctlexitstatus.h"
#include "ctlform.h"
#include "ipc/ipcprotocol.h"

#include <cstdio>

namespace {
constexpr int kMaxTimeoutSeconds = 24 * 60 * 60;
} // namespace

int Yvkctl::usageError(const std::string& message)
{
    std::fprintf(stderr, "yvkctl: %s (yvkctl --help lists the forms)\n", message.c_str());
    return kExitUsage;
}

bool Yvkctl::readOptions(const std::vector<std::string>& argv, size_t* next, bool* helpAsked)
{
    // Options end at the first word without a dash, so a negative operand after the form, such as
    // -1, is not taken for one.
    while (*next < argv.size() && argv[*next].compare(0, 1, "-") == 0) {
        const std::string option = argv[(*next)++];
        if (option == "--help" || option == "-h") {
            *helpAsked = true;
        } else if (option == "--timeout") {
            // A missing value becomes an empty word, which integer() refuses with the same message
            // as a wrong one.
            CtlArguments value({*next < argv.size() ? argv[(*next)++] : std::string()});
            m_timeoutSeconds = value.integer(0, "--timeout SECONDS", 1, kMaxTimeoutSeconds);
            if (!value.ok()) {
                usageError(value.error());
                return false;
            }
        } else {
            usageError("unknown option '" + option + "'");
            return false;
        }
    }
    return true;
}

int Yvkctl::run(const std::vector<std::string>& argv)
{
    size_t next = 0;
    bool helpAsked = false;
    if (!readOptions(argv, &next, &helpAsked))
        return kExitUsage;
    // Help waits until all options are read, so "--help --bogus" is still a usage error.
    if (helpAsked) {
        std::fputs(CtlForm::usage().c_str(), stdout);
        return kExitDone;
    }
    if (next == argv.size())
        return usageError("no form given");
    size_t wordCount = 0;
    const std::vector<std::string> rest(argv.begin() + next, argv.end());
    const CtlForm* form = CtlForm::find(rest, &wordCount);
    if (!form)
        return usageError("unknown form '" + rest.front() + "'");
    // For "apm focus get" wordCount is 2, which leaves one operand, "get".
    const std::vector<std::string> operands(rest.begin() + wordCount, rest.end());
    if (operands.size() < form->minOperands || operands.size() > form->maxOperands)
        return usageError("usage: yvkctl " + form->synopsis());
    CtlArguments arguments(operands);
    // A record form has no build function; its empty request is not sent.
    const IpcRequest request = form->build ? form->build(arguments) : IpcRequest();
    if (!arguments.ok())
        return usageError(arguments.error());
    if (request.encode().size() > kIpcMaxPayload)
        return usageError("the request is longer than " + std::to_string(kIpcMaxPayload) + " bytes");
    return CtlClient(m_timeoutSeconds).perform(*form, request);
}
