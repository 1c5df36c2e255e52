// The option record a browser window is built from.
#ifndef YVK_WINDOWOPTIONS_H
#define YVK_WINDOWOPTIONS_H

#include <QGraphicsView>
#include <QString>
#include <QStringList>
#include <QUrl>

// A plain value: the global base record is copied for every application and overlaid with the
// application's own settings; every window keeps its own copy.
class WindowOptions {
public:
    WindowOptions() = default;

    bool useGraphicsView = false;
    bool useDiskCache = false;
    bool useCompositing = true;
    bool useTiledBackingStore = false;
    bool useWebGL = false;
    bool useFrameFlattening = false;
    bool cacheWebView = false;
    bool showFps = false;
    bool resizesToContents = false;
    int viewportUpdateMode = QGraphicsView::MinimalViewportUpdate;
    bool useLocalStorage = false;
    bool useOfflineStorageDatabase = false;
    bool useOfflineWebApplicationCache = false;
    bool useDiskCookies = true;
    quint64 offlineStorageDefaultQuota = 0;
    bool printLoadedUrls = true;
    QUrl inspectorUrl;
    quint16 remoteInspectorPort = 0;
    bool maximize = true;
    bool transparentBackground = false;
    int useUiMode = 2; // 0 developer window, 1 full screen without chrome, 2 application window
    bool fileAccessHttp = false;
    bool useSpatialNavi = false;
    bool enableHbbtv = false;
    QString userAgent;
    bool forceRefererHeader = true;
    bool infiniteSession = false;
    bool javascriptCloseWindow = false;
    bool javascriptOpenWindow = false;
    bool disableCloseWindow = false;
    bool enableOsk = false;
    bool userScript = true;
    bool enableBpApi = false;
    QString appName;
    QStringList pageRedirectUrl;
    QString proxy;
    QStringList urls;
    bool canExitKeyCloseWindow = false;
    QString sslLocalCert;
    QString sslPrivateKey;
    QString sslPassPhrase;
    int pageLoadingTimeout = 0;
    bool scaleWindow = false;
    bool useLoadingIcon = false;
    int loadingIconPositionX = 0;
    int loadingIconPositionY = 0;
    bool enableErrorPage = false;
    bool useDefaultPageAction = false;
    int windowX = 0;
    int windowY = 0;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool notifyGuardOnLoadFinished = false;
    bool suppressWebCoreWarningMessage = false;
    quint32 lowMemoryThresholdInKb = 0;
    quint32 memorySecurityThreshold = 0;
};

#endif
