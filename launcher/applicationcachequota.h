// The application-cache quota of a page's security origin, from the settings' host table.
#ifndef YVK_APPLICATIONCACHEQUOTA_H
#define YVK_APPLICATIONCACHEQUOTA_H

class QWebFrame;

// Sets the quota of frame's origin to its host's entry (mebibytes) of the application-cache
// section, read once per process; a host without an entry gets 0.
void applyApplicationCacheQuotaTo(QWebFrame* frame);

#endif
