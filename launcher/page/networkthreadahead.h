// A network manager's thread, started before its first request needs it.
#ifndef YVK_NETWORKTHREADAHEAD_H
#define YVK_NETWORKTHREADAHEAD_H

class QNetworkAccessManager;

// Each manager carries its requests over the network on a thread of its own, which its first such
// request starts (a thread, its event loop and its allocator arena: about half a millisecond
// before the connection is even opened). A file reply opened in the background is opened on that
// same thread, so asking for one starts the thread now, with no request over the network.
void startNetworkThreadAhead(QNetworkAccessManager* network);

#endif
