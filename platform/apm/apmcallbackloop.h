// The application manager's own thread. Queued work runs there in the order it was posted,
// never on the poster's thread; a file descriptor may be watched there too, so that a server
// feeding the callbacks can live on the same thread. One loop runs one thread, once.
#ifndef YVK_APMCALLBACKLOOP_H
#define YVK_APMCALLBACKLOOP_H

#include <functional>
#include <memory>

class ApmCallbackLoop
{
public:
    using Task = std::function<void()>;

    ApmCallbackLoop();
    ~ApmCallbackLoop();
    ApmCallbackLoop(const ApmCallbackLoop&) = delete;
    ApmCallbackLoop& operator=(const ApmCallbackLoop&) = delete;

    // false when the thread or its wake-up channel cannot be made.
    bool start();
    // Work still queued is dropped. Called on the loop's own thread it lets the thread end
    // after the current task instead of waiting for itself.
    void stop();
    bool isLoopThread() const;

    void post(Task task);

    // onReadable runs on the loop's thread whenever fd has input, until unwatch(fd).
    void watch(int fd, Task onReadable);
    void unwatch(int fd);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

#endif
