/*
 * Runs queued tasks and descriptor watchers on one thread that sleeps in poll(). start() makes an
 * eventfd and the thread; the other calls change the shared state under its mutex and write to the
 * eventfd, so that the sleeping thread looks again. A turn of the loop drains the eventfd, runs
 * tasks until the queue is empty, then calls the watchers whose descriptors were ready. The mutex
 * is released before a task or watcher runs, so either may call back into the loop.
 */
#include "apm/apmcallbackloop.h"

#include <cerrno>
#include <deque>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

// Shared by the object and its thread, so that a thread told to stop from inside one of its own
// tasks can finish after the object is gone.
struct ApmCallbackLoop::State
{
    std::mutex mutex;
    std::deque<Task> tasks;
    std::map<int, Task> watches;
    std::thread thread;
    std::thread::id threadId;
    int wakeFd = -1;
    bool running = false;

    void wake() const
    {
        const uint64_t one = 1;
        ssize_t ignored = write(wakeFd, &one, sizeof one);
        (void)ignored;
    }

    void drainWake() const
    {
        uint64_t count;
        ssize_t ignored = read(wakeFd, &count, sizeof count);
        (void)ignored;
    }

    bool isRunning()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return running;
    }

    std::vector<pollfd> pollSet()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The eventfd must stay at index 0, where run() looks for it; watchers start at index 1.
        std::vector<pollfd> fds{{wakeFd, POLLIN, 0}};
        for (const auto& watch : watches)
            fds.push_back({watch.first, POLLIN, 0});
        return fds;
    }

    // One task at a time, so that a stop from inside a task is seen before the next one.
    bool runNextTask()
    {
        Task task;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!running || tasks.empty())
                return false;
            task = std::move(tasks.front());
            tasks.pop_front();
        }
        task();
        return true;
    }

    void runWatch(int fd)
    {
        Task onReadable;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Looked up again because a task run since poll() returned may have removed this watch
            // or stopped the loop.
            const auto found = watches.find(fd);
            if (!running || found == watches.end())
                return;
            // Copied, so that a watcher which unwatches its own descriptor does not destroy the
            // function it is running in.
            onReadable = found->second;
        }
        onReadable();
    }

    static void run(std::shared_ptr<State> self)
    {
        while (self->isRunning()) {
            std::vector<pollfd> fds = self->pollSet();
            if (poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            // Drained before the queue is run: a task posted after this read leaves the eventfd
            // readable, so the next poll() returns at once.
            if (fds[0].revents & POLLIN)
                self->drainWake();
            while (self->runNextTask()) {
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                    self->runWatch(fds[i].fd);
            }
        }
    }

    ~State()
    {
        if (wakeFd >= 0)
            close(wakeFd);
    }
};

ApmCallbackLoop::ApmCallbackLoop()
    : m_state(std::make_shared<State>())
{
}

ApmCallbackLoop::~ApmCallbackLoop()
{
    stop();
}

bool ApmCallbackLoop::start()
{
    // Held until running is set: the new thread's first isRunning() waits here, and would
    // otherwise read false and end.
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // wakeFd outlives stop(), so a stopped loop answers false here instead of starting again.
    if (m_state->running || m_state->wakeFd >= 0)
        return m_state->running;
    m_state->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_state->wakeFd < 0)
        return false;
    try {
        m_state->thread = std::thread(&State::run, m_state);
    } catch (const std::system_error&) {
        return false;
    }
    m_state->threadId = m_state->thread.get_id();
    m_state->running = true;
    return true;
}

void ApmCallbackLoop::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (!m_state->running)
            return;
        m_state->running = false;
        m_state->tasks.clear();
    }
    m_state->wake();
    // A thread cannot join itself. Once detached, it still holds its own shared_ptr to the state,
    // which closes the eventfd when the last owner lets go.
    if (isLoopThread())
        m_state->thread.detach();
    else
        m_state->thread.join();
}

bool ApmCallbackLoop::isLoopThread() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->threadId == std::this_thread::get_id();
}

void ApmCallbackLoop::post(Task task)
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (!m_state->running)
            return;
        m_state->tasks.push_back(std::move(task));
    }
    m_state->wake();
}

void ApmCallbackLoop::watch(int fd, Task onReadable)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->watches[fd] = std::move(onReadable);
    if (m_state->running)
        m_state->wake();
}

void ApmCallbackLoop::unwatch(int fd)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->watches.erase(fd);
    if (m_state->running)
        m_state->wake();
}
