// What closing a window costs the main thread: the close itself and the window's deletion,
// timed while they run. The service reports the latest close beside the launch timeline.
#ifndef YVK_CLOSECOST_H
#define YVK_CLOSECOST_H

#include <chrono>

class CloseCost {
public:
    // Milliseconds of main-thread time the latest close took; negative before any close.
    static double latestMs();

    enum Part { Starts, Continues, Ends };

    // Main thread. Times its own life as part of the current close; a scope inside another
    // counts once. An outermost scope that starts a close forgets the previous one; the close
    // is reported once a scope that ends it is over.
    class Scope {
    public:
        explicit Scope(Part part = Continues);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::chrono::steady_clock::time_point m_start;
        bool m_outermost;
        Part m_part;
    };
};

#endif
