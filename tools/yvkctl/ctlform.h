// The forms yvkctl understands: their words, operands and help, what each one reaches and the
// request it sends.
#ifndef YVK_CTLFORM_H
#define YVK_CTLFORM_H

#include "ctlarguments.h"
#include "ipc/ipcrequest.h"

#include <functional>
#include <string>
#include <vector>

enum class CtlTarget {
    Service,            // the web-app-manager service's socket
    ApplicationManager, // the application manager's event socket
    EventsLog,          // the events the launcher posted
    CallsLog,           // the application-manager calls the launcher made
    DeathsLog,          // the launcher's deaths the guard recorded
};

struct CtlForm
{
    std::vector<std::string> words;
    std::string operands;
    std::string summary;
    size_t minOperands;
    size_t maxOperands;
    CtlTarget target;
    bool printsAnswer;
    std::function<IpcRequest(CtlArguments&)> build; // empty for the record forms

    // "apm notify NAME"
    std::string synopsis() const;

    static const std::vector<CtlForm>& all();
    // The form named by the words at the front of argv (the longest that matches), with the
    // count of words it took; null when none.
    static const CtlForm* find(const std::vector<std::string>& argv, size_t* wordCount);
    static std::string usage();
};

#endif
