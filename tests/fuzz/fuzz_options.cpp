// The option parsers: yvkctl's command line (one word per input line) down to the request it
// would send, and the launcher's option values.
#include "ctlform.h"
#include "shell/launcherapplication.h"
#include "utilities.h"

#include "ipc/apmcontrolprotocol.h"
#include "ipc/webappmgrprotocol.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>

namespace {

void buildCtlRequest(const std::vector<std::string>& argv)
{
    size_t wordCount = 0;
    const CtlForm* form = CtlForm::find(argv, &wordCount);
    if (!form || !form->build)
        return;
    const std::vector<std::string> operands(argv.begin() + wordCount, argv.end());
    if (operands.size() < form->minOperands || operands.size() > form->maxOperands)
        return;
    CtlArguments arguments(operands);
    const IpcRequest request = form->build(arguments);
    if (!arguments.ok())
        return;
    // What yvkctl sends is always a request its socket accepts.
    const auto& layouts = form->target == CtlTarget::Service ? WebAppMgrProtocol::layouts()
                                                             : ApmControlProtocol::layouts();
    IpcRequest decoded;
    std::string error;
    if (!IpcRequest::decode(request.encode(), layouts, &decoded, &error))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> argv;
    std::istringstream lines(input);
    for (std::string line; std::getline(lines, line);)
        argv.push_back(line.substr(0, line.find('\0'))); // an argument is a C string
    buildCtlRequest(argv);

    QStringList args;
    for (const std::string& word : argv)
        args << QString::fromLocal8Bit(word.c_str());
    for (const QString& word : args) {
        int capacities[3];
        if (LauncherApplication::cacheCapacitiesFromOption(word, capacities)
            && !(0 <= capacities[0] && capacities[0] < capacities[1] && capacities[1] < capacities[2]))
            std::abort();
    }
    // Both ends and the first few words: every index would make a long input quadratic.
    std::set<int> indexes{-1, args.size() - 1, args.size(), args.size() + 1};
    for (int index = 0; index < std::min(args.size(), 4); ++index)
        indexes.insert(index);
    for (const int index : indexes) {
        QStringList copy = args;
        const QString value = takeOptionValue(&copy, index);
        if (!value.isNull() && copy.size() != args.size() - 1)
            std::abort();
    }
    return 0;
}
