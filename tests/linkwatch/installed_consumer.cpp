// Built against an installed liblinkwatch with nothing but its pkg-config flags.
#include <linkwatch.h>

int main()
{
    Linkwatch* watcher = Linkwatch::GetInstance();
    const bool same = watcher == Linkwatch::GetInstance();
    const int stopped = watcher->Stop();
    Linkwatch::ReleaseInstance();
    return same && stopped == 0 ? 0 : 1;
}
