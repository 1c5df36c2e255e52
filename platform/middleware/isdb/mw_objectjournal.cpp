/*
 * Keeps one list of object events in the order they were recorded, guarded by a mutex that each
 * function holds for its whole run. Entries outlive their objects and stay until Clear.
 */
#include "mw_objectjournal.h"

#include <mutex>

namespace {
std::mutex g_journalMutex;
std::vector<MW_ObjectJournal::Entry_s> g_journal;
} // namespace

void MW_ObjectJournal::Record(const void* pObject, const char* className, const char* event,
                              const std::string& detail)
{
    std::lock_guard<std::mutex> lock(g_journalMutex);
    g_journal.push_back(Entry_s{pObject, className, event, detail});
}

std::vector<MW_ObjectJournal::Entry_s> MW_ObjectJournal::ForObject(const void* pObject)
{
    std::lock_guard<std::mutex> lock(g_journalMutex);
    std::vector<Entry_s> entries;
    for (const Entry_s& entry : g_journal) {
        // Matching is by address alone, so an object built where an earlier one stood also shows
        // that one's entries.
        if (entry.pObject == pObject)
            entries.push_back(entry);
    }
    return entries;
}

void MW_ObjectJournal::Clear()
{
    std::lock_guard<std::mutex> lock(g_journalMutex);
    g_journal.clear();
}
