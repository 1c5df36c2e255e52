/*
 * Holds one process-wide factory pointer in an atomic, so registering and looking up need no lock.
 */
#include "browserservice/orlixextfactory.h"

#include <atomic>

namespace {
std::atomic<OrlixExtFactory*> g_factory{nullptr};
}

OrlixExtFactory::~OrlixExtFactory() = default;

void registerOrlixExtFactory(OrlixExtFactory* factory)
{
    g_factory = factory;
}

OrlixExtFactory* getOrlixExtFactory()
{
    return g_factory;
}
