// The set's platform system object. It hands out the DirectFB super-interface that the
// platform's graphics stack runs on; on a desktop there is none (null) unless a test hands one in.
#ifndef YVK_QUMOSYSTEM_H
#define YVK_QUMOSYSTEM_H

#include <directfb.h>

#include <mutex>

class QumoSystem
{
public:
    // The one system object, created on first use.
    static QumoSystem* GetInstance();

    // Brings the platform system up; the arguments are the platform's start options (all zero
    // for the browser). 0 on success. An interface handed in beforehand is kept.
    static int Initialize(int, int, int, void*);
    // Takes the platform system down; the DirectFB interface is gone afterwards.
    static void Shutdown();

    bool isInitialized() const;

    IDirectFB* directFB() const;
    // Not owned.
    void setDirectFB(IDirectFB* directFB);

private:
    QumoSystem() = default;

    mutable std::mutex m_mutex;
    bool m_initialized = false;
    IDirectFB* m_directFB = nullptr;
};

#endif
