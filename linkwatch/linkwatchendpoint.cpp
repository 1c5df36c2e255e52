/*
 * Keeps one process-wide endpoint behind a mutex and hands out copies, so an override reaches only
 * later Current() calls.
 */
#include "linkwatchendpoint.h"

#include <mutex>

namespace {
std::mutex g_endpointMutex;
LinkwatchEndpoint g_endpoint;
} // namespace

LinkwatchEndpoint LinkwatchEndpoint::Current()
{
    std::lock_guard<std::mutex> lock(g_endpointMutex);
    return g_endpoint;
}

void LinkwatchEndpoint::Override(const LinkwatchEndpoint& endpoint)
{
    std::lock_guard<std::mutex> lock(g_endpointMutex);
    g_endpoint = endpoint;
}
