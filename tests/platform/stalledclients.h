// Clients that connect to a socket and stall: each sends the first bytes of a frame header and
// no more, as a hung or hostile process would.
#ifndef YVK_TESTS_STALLEDCLIENTS_H
#define YVK_TESTS_STALLEDCLIENTS_H

#include <string>
#include <vector>

class StalledClients
{
public:
    StalledClients(const std::string& path, int count);
    ~StalledClients();
    StalledClients(const StalledClients&) = delete;
    StalledClients& operator=(const StalledClients&) = delete;

    size_t connected() const { return m_fds.size(); }
    // How many were sent the server's error reply within timeoutMs.
    int countErrorReplies(int timeoutMs) const;

private:
    std::vector<int> m_fds;
};

#endif
