// Waiting, with generous bounds, for what a manager or a page does on the network.
#ifndef YVK_TESTS_NETWORKWAIT_H
#define YVK_TESTS_NETWORKWAIT_H

class QNetworkReply;
class QNetworkRequest;
class QWebPage;

enum class LoadResult { Succeeded, Failed, TimedOut };

// True once the reply has finished, with or without an error.
bool waitForReply(QNetworkReply* reply);

// Loads request into the page's main frame and waits for the load to end.
LoadResult loadInMainFrame(QWebPage* page, const QNetworkRequest& request);

#endif
