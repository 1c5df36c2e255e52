// yvkctl's exit statuses, for scripts and tests.
#ifndef YVK_CTLEXITSTATUS_H
#define YVK_CTLEXITSTATUS_H

enum CtlExitStatus {
    kExitDone = 0,
    kExitFailed = 1,   // nothing listens, the request was refused or not answered in time
    kExitUsage = 2,    // malformed input
    kExitNoAnswer = 3, // a query was answered with nothing
};

#endif
