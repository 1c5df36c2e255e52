// What the engine keeps after an application has closed (its memory cache, script garbage not yet
// collected, freed pages its allocators hold for the next page) makes the next launch faster, but
// it grows with every launch. The budget lets it grow by a fixed amount over what the launcher used
// after the first application closed, or after the engine last gave its memory back, and says when
// to give it back again. Main thread.
#ifndef YVK_ENGINEMEMORYBUDGET_H
#define YVK_ENGINEMEMORYBUDGET_H

#include <QtGlobal>

class EngineMemoryBudget
{
public:
    // Small against the growth of a long session, large against what a few launches leave, so
    // that most launches still find the previous ones' cache: a launch and close of an
    // application page leaves 1-2 MiB that its next launch reuses; at 3 MiB every other launch
    // found the caches emptied and fetched, decoded and compiled its page again.
    static constexpr qint64 kDefaultBudgetKib = 8 * 1024;

    explicit EngineMemoryBudget(qint64 budgetKib = kDefaultBudgetKib);

    // After an application's window has gone: whether the launcher's memory is over the budget
    // (times factor) now. The first answer only takes the measure everything later is compared with.
    bool overBudget(int factor = 1);

    // The engine has given its memory back: the budget counts from what is left.
    void noteReleased();

    // The process's own resident memory (not shared with other processes), in KiB; -1 unknown.
    static qint64 privateResidentKib();

private:
    qint64 m_budgetKib;
    qint64 m_baselineKib = -1;
};

#endif
