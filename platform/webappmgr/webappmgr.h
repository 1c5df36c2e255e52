/* The web-app-manager service of the set, server side. Usable from C and C++.
 *
 * The process that drives web applications (the middleware; on this machine the yvkctl tool)
 * sends commands, queries, key and mouse events and page requests. The service calls the
 * callbacks registered here on a thread of its own, never the caller's: one request at a time,
 * in the order the requests arrive whole. A callback that blocks holds back the requests behind
 * it; a client that stalls (half a request sent, or its replies never read) holds back nobody.
 *
 * Transport on this machine: the Unix-domain stream socket "<runtime dir>/webappmgr.sock"
 * (mode 0600 inside the owner-only runtime directory, $YVK_RUNTIME_DIR). A connection carries
 * requests one after the other, each answered with one reply: a 4-byte big-endian length and
 * that many bytes each way, at most 65536. A request must arrive whole within 5 s of its first
 * byte (of the connection, for the first one); an idle connection is closed after 60 s. Requests of a process running as another user (SO_PEERCRED), oversized,
 * incomplete and malformed requests are answered with an error and go no further. The request
 * kinds and their fields are listed in ipc/webappmgrprotocol.h, the frame and the reply in
 * ipc/ipcprotocol.h.
 *
 * Queries: the service hands the callback a zero-filled buffer of exactly the size the client
 * asked for (at most 32768 bytes) and returns the buffer's text up to its first NUL byte, never
 * reading past its end. A callback that leaves the buffer untouched - because the answer would
 * not fit, or because it has none - gives an empty answer. */
#ifndef YVK_WEBAPPMGR_H
#define YVK_WEBAPPMGR_H

#ifdef __cplusplus
extern "C" {
#endif

/* The codes the service gives commands and queries; any other code still reaches the callback. */
typedef enum {
    E_WEBAPPMGR_COMMAND_LAUNCH_APP = 3,
    E_WEBAPPMGR_COMMAND_FORCE_EXIT_ALL_APPS = 10,
    E_WEBAPPMGR_COMMAND_CLOSE_APP = 12,
    E_WEBAPPMGR_COMMAND_RESIZE_APP = 13,
    E_WEBAPPMGR_COMMAND_MOVE_APP = 14,
    E_WEBAPPMGR_COMMAND_SHOW_APP = 15,
    E_WEBAPPMGR_COMMAND_HIDE_APP = 16,
    E_WEBAPPMGR_COMMAND_CHANGE_UI_RESOLUTION = 17,
    E_WEBAPPMGR_COMMAND_FLINGO_CHANGE_STATE_TO = 18,
    E_WEBAPPMGR_COMMAND_SET_DISPLAY_PATH = 19,
    E_WEBAPPMGR_COMMAND_FLINGO_REGISTER_KEYS = 20,
    E_WEBAPPMGR_COMMAND_TERMINATE_PROCESS = 21
} WebAppMgr_Command_e;

typedef enum {
    E_WEBAPPMGR_QUERY_RUNNING_APP_NAME = 1,
    E_WEBAPPMGR_QUERY_STATE = 2,
    /* Where the latest launch spent its time, one stage a line. */
    E_WEBAPPMGR_QUERY_LAUNCH_TIMELINE = 3
} WebAppMgr_Query_e;

typedef int (*WebAppMgr_RcvKeyEvtCallback)(unsigned type, unsigned DFBKeySymbol, unsigned modifiers,
                                           int LayerIndex);
typedef int (*WebAppMgr_RcvMouseEvtCallback)(unsigned, unsigned, unsigned, unsigned, unsigned,
                                             unsigned, int);
typedef void (*WebAppMgr_LoadPageCallback)(const char* uri, int index);
typedef void (*WebAppMgr_UnloadPageCallback)(int index);
typedef void (*WebAppMgr_SetPageVisibleCallback)(int visibility, int index);
/* args: NUL-terminated, fields separated by '^'. */
typedef void (*WebAppMgr_SendCommandCallback)(int cmd, const char* args);
/* Fills at most size bytes of answer, terminating zero included. */
typedef void (*WebAppMgr_SendQueryCallback)(int query, unsigned size, char* answer);

/* Starts serving; 0 on success and when already serving. Non-zero (with a line on standard
 * error) when there is no private runtime directory or another process serves the socket. */
int WebAppMgrService_Instantiate(void);

/* 0 on success, non-zero for a null callback. A later registration replaces an earlier one;
 * requests for a kind with no callback are answered with an error. */
int WebAppMgr_RegisterRcvKeyEvt(WebAppMgr_RcvKeyEvtCallback callback);
int WebAppMgr_RegisterRcvMouseEvt(WebAppMgr_RcvMouseEvtCallback callback);
int WebAppMgr_RegisterLoadPage(WebAppMgr_LoadPageCallback callback);
int WebAppMgr_RegisterUnloadPage(WebAppMgr_UnloadPageCallback callback);
int WebAppMgr_RegisterSetPageVisible(WebAppMgr_SetPageVisibleCallback callback);
int WebAppMgr_RegisterSendCommand(WebAppMgr_SendCommandCallback callback);
int WebAppMgr_RegisterSendQuery(WebAppMgr_SendQueryCallback callback);

#ifdef __cplusplus
}
#endif

#endif
