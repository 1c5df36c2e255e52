// Probes of the web-app-manager service, on one open connection as a middleware keeps it:
//   yvkipcprobe query COUNT   COUNT round trips of query 1; prints p50 and p99 in microseconds
//   yvkipcprobe burst COUNT   COUNT commands 18 with the arguments "burst-<i>", sent without
//                             waiting while the replies are read; prints how many were answered
//                             and the milliseconds the burst took
//   yvkipcprobe serve         the middleware's side for the bench: one line per request on
//                             standard input, "launch NAME URL", "close NAME" or "query CODE",
//                             each sent on the one connection; prints "ok", or the query's
//                             answer (up to its first NUL) and a line "." after it, or "failed"
#include "ipc/ipcaddress.h"
#include "ipc/ipcchannel.h"
#include "ipc/ipcreply.h"
#include "ipc/ipcrequest.h"
#include "ipc/webappmgrprotocol.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

IpcChannel connectToService()
{
    int error = 0;
    IpcChannel channel = IpcChannel::connectTo(runtimeSocketPath(WebAppMgrProtocol::kSocketName), 10000, &error);
    if (!channel.isOpen()) {
        std::fprintf(stderr, "yvkipcprobe: cannot connect: %s\n", std::strerror(error));
        std::exit(1);
    }
    channel.setFrameTimeout(60000);
    return channel;
}

bool exchange(IpcChannel& channel, const IpcRequest& request)
{
    std::string payload;
    IpcReply reply;
    return channel.sendFrame(request.encode())
        && channel.receiveFrame(&payload, kIpcMaxPayload) == IpcReceiveResult::Received
        && IpcReply::decode(payload, &reply) && reply.status == IpcStatus::Done;
}

bool answer(IpcChannel& channel, const IpcRequest& request, std::string* data)
{
    std::string payload;
    IpcReply reply;
    if (!channel.sendFrame(request.encode())
        || channel.receiveFrame(&payload, kIpcMaxPayload) != IpcReceiveResult::Received
        || !IpcReply::decode(payload, &reply) || reply.status != IpcStatus::Done)
        return false;
    *data = reply.data;
    return true;
}

IpcRequest requestOfLine(const std::string& line)
{
    char verb[16] = {};
    char name[256] = {};
    char url[4096] = {};
    const int fields = std::sscanf(line.c_str(), "%15s %255s %4095s", verb, name, url);
    if (fields >= 2 && std::strcmp(verb, "launch") == 0)
        return IpcRequest(WebAppMgrProtocol::Command, {3}, fields == 3 ? std::string(name) + '^' + url : name);
    if (fields == 2 && std::strcmp(verb, "close") == 0)
        return IpcRequest(WebAppMgrProtocol::Command, {12}, name);
    return IpcRequest(WebAppMgrProtocol::Query, {uint32_t(std::atoi(name)), 4096});
}

void printAnswer(const char* text)
{
    const size_t length = std::strlen(text);
    std::printf("%s%s.\n", text, length == 0 || text[length - 1] == '\n' ? "" : "\n");
}

int serve()
{
    IpcChannel channel = connectToService();
    char line[8192];
    while (std::fgets(line, sizeof line, stdin)) {
        std::string data;
        const bool done = answer(channel, requestOfLine(line), &data);
        if (!done)
            std::printf("failed\n");
        else if (std::strncmp(line, "query", 5) == 0)
            printAnswer(data.c_str());
        else
            std::printf("ok\n");
        std::fflush(stdout);
    }
    return 0;
}

int probeQueries(int count)
{
    IpcChannel channel = connectToService();
    const IpcRequest query(WebAppMgrProtocol::Query, {1, 256});
    std::vector<double> micros;
    for (int i = 0; i < count; ++i) {
        const Clock::time_point start = Clock::now();
        if (!exchange(channel, query))
            return 1;
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    std::printf("p50 %.1f p99 %.1f\n", micros[micros.size() / 2], micros[micros.size() * 99 / 100]);
    return 0;
}

int probeBurst(int count)
{
    IpcChannel channel = connectToService();
    int answered = 0;
    const Clock::time_point start = Clock::now();
    std::thread reader([&] {
        std::string payload;
        while (answered < count && channel.receiveFrame(&payload, kIpcMaxPayload) == IpcReceiveResult::Received)
            ++answered;
    });
    for (int i = 0; i < count; ++i)
        channel.sendFrame(IpcRequest(WebAppMgrProtocol::Command, {18}, "burst-" + std::to_string(i)).encode());
    reader.join();
    std::printf("answered %d ms %.1f\n", answered,
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    return answered == count ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "serve") == 0)
        return serve();
    const int count = argc == 3 ? std::atoi(argv[2]) : 0;
    if (count > 0 && std::strcmp(argv[1], "query") == 0)
        return probeQueries(count);
    if (count > 0 && std::strcmp(argv[1], "burst") == 0)
        return probeBurst(count);
    std::fprintf(stderr, "usage: yvkipcprobe query|burst COUNT | serve\n");
    return 2;
}
