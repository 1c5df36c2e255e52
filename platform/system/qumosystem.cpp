#include "system/qumosystem.h"

QumoSystem* QumoSystem::GetInstance()
{
    // Never destroyed: Shutdown runs late in process exit.
    static QumoSystem* instance = new QumoSystem;
    return instance;
}

int QumoSystem::Initialize(int, int, int, void*)
{
    QumoSystem* system = GetInstance();
    std::lock_guard<std::mutex> lock(system->m_mutex);
    system->m_initialized = true;
    return 0;
}

void QumoSystem::Shutdown()
{
    QumoSystem* system = GetInstance();
    std::lock_guard<std::mutex> lock(system->m_mutex);
    system->m_initialized = false;
    system->m_directFB = nullptr;
}

bool QumoSystem::isInitialized() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_initialized;
}

IDirectFB* QumoSystem::directFB() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_directFB;
}

void QumoSystem::setDirectFB(IDirectFB* directFB)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_directFB = directFB;
}
