/*
 * Sends a request over a socket and turns the outcome into output and an exit status, or copies a
 * record file to standard output. perform() chooses by the form's target: the log targets go to
 * printRecord() and leave the request unused, the others go through exchange() and reach report()
 * only when a reply was decoded. Answers go to standard output and failures to standard error, so
 * a script can capture one without the other.
 */
#include "ctlclient.h"

#include "ctlexitstatus.h"
#include "devicepaths/devicepaths.h"
#include "fileio/privatefile.h"
#include "ipc/apmcontrolprotocol.h"
#include "ipc/ipcaddress.h"
#include "ipc/ipcchannel.h"
#include "ipc/webappmgrprotocol.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Returns the status as well, so that a caller can end with "return fail(...)".
int fail(const std::string& message)
{
    std::fprintf(stderr, "yvkctl: %s\n", message.c_str());
    return kExitFailed;
}

const char* socketNameOf(CtlTarget target)
{
    return target == CtlTarget::Service ? WebAppMgrProtocol::kSocketName : ApmControlProtocol::kSocketName;
}

std::string connectFailure(const std::string& path, int error, int timeoutSeconds)
{
    // ENOENT means that there is no socket file, ECONNREFUSED that the file is there but no
    // process listens on it.
    if (error == ENOENT || error == ECONNREFUSED)
        return "nothing is listening on " + path + " (is the launcher running with this YVK_RUNTIME_DIR?)";
    if (error == ETIMEDOUT)
        return "the launcher took no new request within " + std::to_string(timeoutSeconds) + " s on " + path;
    return "cannot connect to " + path + ": " + std::strerror(error);
}

std::string receiveFailure(IpcReceiveResult result, int timeoutSeconds)
{
    if (result == IpcReceiveResult::TimedOut)
        return "no answer from the launcher within " + std::to_string(timeoutSeconds)
            + " s (it may still carry the request out; --timeout waits longer)";
    if (result == IpcReceiveResult::TooLarge)
        return "the answer is larger than the protocol allows";
    return "the launcher closed the connection without an answer";
}
} // namespace

CtlClient::CtlClient(int timeoutSeconds)
    : m_timeoutSeconds(timeoutSeconds)
{
}

int CtlClient::perform(const CtlForm& form, const IpcRequest& request) const
{
    if (form.target == CtlTarget::EventsLog)
        return printRecord("apm", "events.log");
    if (form.target == CtlTarget::CallsLog)
        return printRecord("apm", "calls.log");
    if (form.target == CtlTarget::DeathsLog)
        return printRecord("guard", "deaths.log");
    IpcReply reply;
    const int status = exchange(socketNameOf(form.target), request, &reply);
    if (status != kExitDone)
        return status;
    // The forms that print an answer send two numbers, the query code and the buffer size, so
    // number(1) is the size that report() names when the answer is empty.
    return report(form, reply, form.printsAnswer ? request.number(1) : 0);
}

int CtlClient::exchange(const char* socketName, const IpcRequest& request, IpcReply* reply) const
{
    const std::string path = runtimeSocketPath(socketName);
    if (path.empty())
        return fail("the runtime directory is not a private directory of this user (see YVK_RUNTIME_DIR)");
    // Yvkctl allows at most 86400 seconds, so the product stays at or below 86400000 and fits an
    // int.
    const int timeoutMs = m_timeoutSeconds * 1000;
    int error = 0;
    IpcChannel channel = IpcChannel::connectTo(path, timeoutMs, &error);
    if (!channel.isOpen())
        return fail(connectFailure(path, error, m_timeoutSeconds));
    channel.setFrameTimeout(timeoutMs);
    // A server that refuses a request answers without reading it all: its answer still counts.
    const bool sent = channel.sendFrame(request.encode());
    std::string payload;
    const IpcReceiveResult received = channel.receiveFrame(&payload, kIpcMaxPayload);
    // The send result matters only when no answer came: then a failed send explains more than the
    // failed receive.
    if (received != IpcReceiveResult::Received)
        return fail(sent ? receiveFailure(received, m_timeoutSeconds) : "cannot send the request to " + path);
    if (!IpcReply::decode(payload, reply))
        return fail("the launcher's answer is malformed");
    return kExitDone;
}

int CtlClient::report(const CtlForm& form, const IpcReply& reply, uint32_t querySize)
{
    // The data of a refused request is the reason for the refusal, not an answer, so the status is
    // tested before the data is used.
    if (reply.status != IpcStatus::Done)
        return fail("the launcher refused the request: " + reply.data);
    if (!form.printsAnswer)
        return kExitDone;
    if (reply.data.empty()) {
        std::fprintf(stderr,
                     "yvkctl: no answer: the launcher left the %u-byte buffer empty (nothing to answer, "
                     "or an answer that needs a larger SIZE)\n",
                     querySize);
        return kExitNoAnswer;
    }
    std::printf("%s\n", reply.data.c_str());
    return kExitDone;
}

// The records of the application manager (written by the launcher's process) and of the
// guard; readable after their writer has ended too. None yet is an empty record.
int CtlClient::printRecord(const char* folder, const char* fileName)
{
    const std::string dir = yvk::runtimeDir();
    if (dir.empty())
        return fail("the runtime directory is not a private directory of this user (see YVK_RUNTIME_DIR)");
    const std::string path = dir + '/' + folder + '/' + fileName;
    const int fd = yvk::openPrivateFile(path, O_RDONLY);
    // errno still belongs to the open here; a call put between the two could overwrite it.
    if (fd < 0 && errno == ENOENT)
        return kExitDone;
    if (fd < 0 && errno == EPERM)
        return fail(path + " is not a record file of this user");
    if (fd < 0)
        return fail("cannot read " + path + ": " + std::strerror(errno));
    char buffer[4096];
    ssize_t n;
    // The loop ends with n at 0 at the end of the file and at -1 on an error, and the return below
    // tells them apart. What was read before an error has already been written out.
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        std::fwrite(buffer, 1, static_cast<size_t>(n), stdout);
    close(fd);
    return n == 0 ? kExitDone : fail("cannot read " + path);
}
