// The guard's decisions: when a death restores, starts afresh or starts nothing, and which
// settings it takes from its environment.
#include "guard/crashloopbreaker.h"
#include "guard/guardsettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {
using std::chrono::seconds;
using Clock = CrashLoopBreaker::Clock;

struct DeathCase
{
    const char* what;
    int limit;
    int windowSeconds;
    std::vector<int> deathsAtSeconds;
    std::vector<RestartDecision> expected;
};

constexpr RestartDecision R = RestartDecision::Restore;
constexpr RestartDecision P = RestartDecision::StartWithoutRestore;
constexpr RestartDecision G = RestartDecision::GiveUp;
} // namespace

TEST(CrashLoopBreaker, DecidesFromTheDeathsWithinTheWindow)
{
    const std::vector<DeathCase> cases = {
        {"quick deaths: restore, restore, portal, then nothing", 3, 60, {0, 1, 2, 3, 4}, {R, R, P, G, G}},
        {"deaths further apart than the window always restore", 3, 60, {0, 60, 120, 180}, {R, R, R, R}},
        {"the oldest death leaves the window", 3, 60, {0, 30, 59, 61}, {R, R, P, P}},
        {"after giving up, a quiet window restores again", 3, 10, {0, 1, 2, 3, 100}, {R, R, P, G, R}},
        {"a limit of one starts the portal at once", 1, 60, {0, 5}, {P, G}},
    };
    for (const DeathCase& c : cases) {
        CrashLoopBreaker breaker(c.limit, seconds(c.windowSeconds));
        const Clock::time_point start = Clock::now();
        for (size_t i = 0; i < c.deathsAtSeconds.size(); ++i)
            EXPECT_EQ(breaker.recordDeath(start + seconds(c.deathsAtSeconds[i])), c.expected[i])
                << c.what << ", death " << i + 1;
    }
}

TEST(GuardSettings, TakesWholeNumbersInRangeAndKeepsTheDefaultOtherwise)
{
    struct Case
    {
        const char* limit;
        const char* window;
        int expectedLimit;
        int expectedWindow;
        size_t warnings;
    };
    const std::vector<Case> cases = {
        {nullptr, nullptr, 3, 60, 0}, {"5", "2", 5, 2, 0},       {"0", "0", 3, 60, 2},
        {"-1", "86401", 3, 60, 2},    {" 4", "4s", 4, 60, 1},    {"", "99999999999999999999", 3, 60, 2},
        {"1000", "86400", 1000, 86400, 0},
    };
    for (const Case& c : cases) {
        c.limit ? setenv("YVK_GUARD_DEATH_LIMIT", c.limit, 1) : unsetenv("YVK_GUARD_DEATH_LIMIT");
        c.window ? setenv("YVK_GUARD_DEATH_WINDOW_SECONDS", c.window, 1) : unsetenv("YVK_GUARD_DEATH_WINDOW_SECONDS");
        std::vector<std::string> warnings;
        const GuardSettings settings = GuardSettings::fromEnvironment(&warnings);
        EXPECT_EQ(settings.deathLimit, c.expectedLimit) << (c.limit ? c.limit : "(unset)");
        EXPECT_EQ(settings.deathWindowSeconds, c.expectedWindow) << (c.window ? c.window : "(unset)");
        EXPECT_EQ(warnings.size(), c.warnings);
    }
    unsetenv("YVK_GUARD_DEATH_LIMIT");
    unsetenv("YVK_GUARD_DEATH_WINDOW_SECONDS");
}
