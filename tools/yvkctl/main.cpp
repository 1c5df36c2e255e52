// yvkctl: stands where the middleware stands and drives a running YVKLauncher from a shell.
#include "yvkctl.h"

int main(int argc, char** argv)
{
    return Yvkctl().run(std::vector<std::string>(argv + 1, argv + argc));
}
