// Hands a posted event to the process it names, when that process serves its event socket
// (apmpostedeventprotocol.h). The poster waits for the receipt, briefly: a receiver that is
// gone or stalled costs at most a second and never the event's record.
#ifndef YVK_APMEVENTDELIVERY_H
#define YVK_APMEVENTDELIVERY_H

#include <string>

class ApmEventDelivery
{
public:
    static void deliver(const std::string& target, const std::string& eventName);
};

#endif
