// yvkctl's command line: options, the form and its operands.
#ifndef YVK_YVKCTL_H
#define YVK_YVKCTL_H

#include <string>
#include <vector>

class Yvkctl
{
public:
    // A CtlExitStatus.
    int run(const std::vector<std::string>& argv);

private:
    // Consumes the options before the form; false (after reporting) when one is malformed.
    bool readOptions(const std::vector<std::string>& argv, size_t* next, bool* helpAsked);
    static int usageError(const std::string& message);

    int m_timeoutSeconds = 60;
};

#endif
