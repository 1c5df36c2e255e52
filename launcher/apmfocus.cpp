/*
 * Passes focus and resource calls to the application manager, releasing an application's resources
 * before its focus, the reverse of the request.
 */
#include "apmfocus.h"

#include "apm/apm.h"

namespace {
const int kEveryResource = -1;
} // namespace

void ApmFocus::requestForApplication()
{
    APM_RequestFocus();
    APM_RequestResource(kEveryResource);
}

void ApmFocus::releaseFromApplication()
{
    APM_ReleaseResource();
    APM_ReleaseFocus();
}

int ApmFocus::requestForKeyboard()
{
    return APM_RequestFocus();
}

void ApmFocus::releaseFromKeyboard()
{
    APM_ReleaseFocus();
}
