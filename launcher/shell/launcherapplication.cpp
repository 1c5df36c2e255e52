/*
 * Sets up the application object in a fixed order: engine defaults first, then the command line,
 * which may override them, then the factories that pages use. Parsing fills the global
 * windowOptions together with the page list and robot values kept in the object, and developer
 * windows are opened from these once the event loop runs. From then on every event passes through
 * notify(), which brackets its dispatch for the runaway script watch, measures window deletions
 * and reports key events to the HbbTV driver.
 */
#include "shell/launcherapplication.h"

#include "ext/orlixextfactoryconcrete.h"
#include "hbbtv/hbbtvdriver.h"
#include "manager/orlixwebmanager.h"
#include "orlixsettings.h"
#include "page/networkaccessmanagerfactoryimpl.h"
#include "shell/iconcachingstyle.h"
#include "toolkit/enginestorage.h"
#include "toolkit/qmemorymanager.h"
#include "toolkit/webengineextensions.h"
#include "utilities.h"
#include "devtools/developersession.h"
#include "window/closecost.h"
#include "window/launcherwindow.h"

#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QRegExp>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QWebPage>
#include <QWebSettings>
#include <QtDebug>

#include <climits>
#include <optional>

// Filled while the application object is constructed; main() passes its address to the manager
// only afterwards, so the manager is created with the parsed options.
WindowOptions windowOptions;

namespace {

const char kGraphicsViewOnly[] = "%1 only works in combination with the -graphicsbased option";

// Options that only make sense with the graphics-view based web view.
void requireGraphicsView(const QString& option)
{
    // Reads the option as parsed so far, so -graphicsbased and -default-animations have to be
    // handled before any option that is checked here.
    if (!windowOptions.useGraphicsView)
        appQuit(1, QString(kGraphicsViewOnly).arg(option));
}

// Matches a whole argument exactly and leaves it in args, unlike takeValue(). The flags that stay
// behind let setUrlsFromArguments() find where the options end.
bool hasFlag(const QStringList& args, const char* option, bool needsGraphicsView = false)
{
    if (!args.contains(option))
        return false;
    if (needsGraphicsView)
        requireGraphicsView(option);
    return true;
}

// The value of an option, taken out of args; null when the option is absent.
QString takeValue(QStringList& args, const char* option, bool* present = nullptr)
{
    const int index = args.indexOf(option);
    // Lets a caller tell an absent option from one given with an empty value, since the returned
    // string alone may look the same.
    if (present)
        *present = index != -1;
    return index == -1 ? QString() : takeOptionValue(&args, index);
}

// Pages get their script extension object from this factory; what they launch through it goes
// to the manager once the manager exists.
void registerScriptExtension()
{
    OrlixExtFactoryConcrete* factory = getOrlixExtFactoryConcrete();
    // A function is handed over instead of a pointer because this runs in the application's
    // constructor, before main() creates the manager. Until then the target is null.
    factory->setLaunchTarget([]() -> QObject* {
        return orlixWebManager::isInitialized() ? orlixWebManager::getInstance(nullptr) : nullptr;
    });
    registerOrlixExtFactory(factory);
}

} // namespace

LauncherApplication::LauncherApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_memoryStatisticsTimer(this)
{
    setOrganizationName("ORLIX");
    setApplicationName("YVK");
    setApplicationVersion("1.0");
    // The middleware launches the next application into the running process: closing the
    // last window (or "exit all") must leave it serving. Only terminate quits.
    setQuitOnLastWindowClosed(false);
    // The key is read from the current style before it is replaced, so the look stays the same and
    // only the icon caching is added. QApplication takes ownership of the new style.
    setStyle(new IconCachingStyle(style()->objectName()));
    applyDefaultSettings();
    handleUserOptions();
    registerScriptExtension();
    registerNetworkAccessManagerFactory(getNetworkAccessManagerFactory());
    // A zero timer delays this until events are processed, so the constructor returns first and
    // main() can go on to start the service and the manager.
    QTimer::singleShot(0, this, &LauncherApplication::openDeveloperWindows);
}

void LauncherApplication::openDeveloperWindows()
{
    // With -app given, command line pages do not open in developer windows, and a robot list is
    // not walked either.
    if (!windowOptions.appName.isEmpty())
        return;
    // In robot mode the only entry of m_urls is the path of the list file, not a page.
    if (m_robotMode)
        DeveloperSession::runRobot(windowOptions, m_urls.value(0), m_robotTimeout, m_robotExtraTime);
    else if (!m_urls.isEmpty())
        DeveloperSession::openUrls(windowOptions, m_urls);
}

LauncherApplication::~LauncherApplication() = default;

// Dispatches can nest, for example when a handler runs its own event loop, so each begin() needs
// its matching end() in the same call. The watch keeps the open receivers as a stack.
bool LauncherApplication::notify(QObject* receiver, QEvent* event)
{
    m_runawayScripts.begin(receiver);
    // A window's deletion, its page's included, is part of what its close costs.
    const bool deletesWindow = event->type() == QEvent::DeferredDelete && qobject_cast<LauncherWindow*>(receiver);
    std::optional<CloseCost::Scope> closeCost;
    // Decided before the dispatch, because a deferred delete destroys the receiver and it can no
    // longer be cast afterwards. The scope is optional so that other events are not measured.
    if (deletesWindow)
        closeCost.emplace(CloseCost::Ends);
    const bool handled = QApplication::notify(receiver, event);
    closeCost.reset();
    m_runawayScripts.end();
    // Reported after the dispatch because the driver is also told whether the key was handled.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        HbbtvDriver::notifyYVKServiceKeyDispatched(static_cast<QKeyEvent*>(event), receiver, handled);
    return handled;
}

void LauncherApplication::timerEvent()
{
    QMemoryManager memoryManager(nullptr);
    memoryManager.getMemoryStatistics(true);
}

void LauncherApplication::applyDefaultSettings()
{
    const int panelWidth = readDecimalEnv("PanelWidth");
    const int panelHeight = readDecimalEnv("PanelHeight");
    // Both values must be nonzero. If either is zero, no layer size is set here and only the
    // warning is printed.
    if (panelWidth && panelHeight)
        setHardwareLayerSize(QSize(panelWidth, panelHeight));
    else
        qWarning("Unable to read env-variable PanelWidth/PanelHeight, assume 1920*1080 panel");

    QWebSettings* global = QWebSettings::globalSettings();
    global->setAttribute(QWebSettings::PluginsEnabled, false);
    // Plugins are off unless the USE_NPAPI setting is true, so a missing setting keeps them off.
    if (orlixSettings::getInstance()->getSettings().toHash().value("USE_NPAPI").toBool())
        global->setAttribute(QWebSettings::PluginsEnabled, true);
    global->setAttribute(QWebSettings::DeveloperExtrasEnabled, true);
    // This is the default storage setup; handleUserOptions() calls it again with a path when
    // -persistent-storage-path is given.
    EngineStorage::enable(QString());

    const QString bundlePath = qEnvironmentVariable("CURL_CA_BUNDLE_PATH");
    if (bundlePath.isEmpty())
        return;
    QFile bundle(bundlePath);
    if (!bundle.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // This replaces the default list of authorities instead of adding to it, so the bundle has to
    // hold every authority the pages need. When the variable is empty or the file cannot be
    // opened, the early returns above leave Qt's default in place.
    ssl.setCaCertificates(QSslCertificate::fromDevice(&bundle, QSsl::Pem));
    QSslConfiguration::setDefaultConfiguration(ssl);
}

// Only builds text; the parsing is done separately in handleUserOptions(), so an option added
// there must also be listed here to show up in -help.
QString LauncherApplication::usageText(const QString& programName, const QStringList& updateModes)
{
    const QStringList items = {
        "[-graphicsbased]", "[-no-compositing]",
        QString("[-viewport-update-mode %1]").arg(formatKeys(updateModes)),
        "[-disk-cache]", "[-cache-webview]", "[-maximize]", "[-show-fps]", "[-r list]",
        "[-robot-timeout seconds]", "[-robot-extra-time seconds]", "[-inspector-url location]",
        "[-tiled-backing-store]", "[-resizes-to-contents]", "[-persistent-storage-path]",
        "[-local-storage-enabled]", "[-no-disk-cookies]", "[-offline-storage-database-enabled]",
        "[-offline-web-application-cache-enabled]", "[-set-offline-storage-default-quota maxSize]",
        "[-use-test-fonts]", "[-print-loaded-urls]", "[-transparent-background]",
        "[-file-access-http]", "[-spatial-navi]", "[-app brellinplaces/huluplus/pandora/...]",
        "[-set-cache-capacity minCapacity,maxCapacity,totalCapacity]", "[-scale-window]",
        "[-print-memory]", "URLs"};
    return QString("Usage: %1 %2").arg(programName, items.join(' '));
}

// Works on a copy of the arguments. Options with a value are taken out as they are read, and what
// follows the last remaining option becomes the page list, so the pages must be picked last.
void LauncherApplication::handleUserOptions()
{
    QStringList args = arguments();
    const QFileInfo program(args.value(0));
    // The path is checked as given: a bare command name found through PATH usually does not exist
    // in the working directory, and the fixed name is used then.
    const QString programName = program.exists() ? program.baseName() : QString("Pavlova");
    const QStringList updateModes =
        enumToKeys(QGraphicsView::staticMetaObject, "ViewportUpdateMode", "ViewportUpdate");

    if (args.contains("-help"))
        appQuit(0, usageText(programName, updateModes));

    WindowOptions& options = windowOptions;
    // A shorthand for three settings: graphics view, cached web view and bounding rectangle
    // updates. Where it is tested first, the || skips hasFlag() and its graphics view check.
    const bool defaultForAnimations = args.contains("-default-animations");
    if (defaultForAnimations || hasFlag(args, "-graphicsbased"))
        options.useGraphicsView = true;
    if (hasFlag(args, "-no-compositing", true))
        options.useCompositing = false;
    if (hasFlag(args, "-show-fps", true))
        options.showFps = true;
    if (hasFlag(args, "-disk-cache"))
        options.useDiskCache = true;
    if (defaultForAnimations || hasFlag(args, "-cache-webview", true))
        options.cacheWebView = true;
    if (hasFlag(args, "-tiled-backing-store", true))
        options.useTiledBackingStore = true;
    if (hasFlag(args, "-resizes-to-contents", true))
        options.resizesToContents = true;
    if (hasFlag(args, "-local-storage-enabled"))
        options.useLocalStorage = true;
    if (hasFlag(args, "-no-disk-cookies"))
        options.useDiskCookies = false;
    if (hasFlag(args, "-maximize"))
        options.maximize = true;
    if (hasFlag(args, "-offline-storage-database-enabled"))
        options.useOfflineStorageDatabase = true;
    if (hasFlag(args, "-offline-web-application-cache-enabled"))
        options.useOfflineWebApplicationCache = true;
    bool present = false;
    const QString quota = takeValue(args, "-set-offline-storage-default-quota", &present);
    if (present)
        options.offlineStorageDefaultQuota = quota.toULongLong(nullptr, 10);
    // Set before -viewport-update-mode is read, so that an explicit mode overrides the shorthand's
    // choice.
    if (defaultForAnimations)
        options.viewportUpdateMode = QGraphicsView::BoundingRectViewportUpdate;

    if (args.contains("-viewport-update-mode")) {
        requireGraphicsView("-viewport-update-mode");
        const QString mode = takeValue(args, "-viewport-update-mode");
        const QString modeList = formatKeys(updateModes);
        if (mode.isEmpty())
            appQuit(1, QString("%1 needs a value of one of [%2]").arg("-viewport-update-mode", modeList));
        // The position in the list is stored as the mode itself, so updateModes must keep the
        // order of the enum's values.
        const int index = updateModes.indexOf(mode);
        if (index == -1)
            appQuit(1, QString("%1 value has to be one of [%2]").arg("-viewport-update-mode", modeList));
        options.viewportUpdateMode = index;
    }

    if (hasFlag(args, "-print-loaded-urls"))
        options.printLoadedUrls = true;
    if (hasFlag(args, "-transparent-background"))
        options.transparentBackground = true;
    if (hasFlag(args, "-file-access-http"))
        options.fileAccessHttp = true;
    if (hasFlag(args, "-spatial-navi"))
        options.useSpatialNavi = true;
    if (hasFlag(args, "-scale-window"))
        options.scaleWindow = true;
    if (hasFlag(args, "-print-memory")) {
        // The cast picks the overload without parameters, because QObject's
        // timerEvent(QTimerEvent*) is visible under the same name. The running timer is also what
        // isPrintingMemoryStatistics() reports.
        connect(&m_memoryStatisticsTimer, &QTimer::timeout, this,
                static_cast<void (LauncherApplication::*)()>(&LauncherApplication::timerEvent));
        m_memoryStatisticsTimer.start(5000);
    }

    const QString inspectorUrl = takeValue(args, "-inspector-url", &present);
    if (present)
        options.inspectorUrl = QUrl(inspectorUrl);
    const QString inspectorPort = takeValue(args, "-remote-inspector-port", &present);
    if (present)
        options.remoteInspectorPort = static_cast<quint16>(inspectorPort.toUInt(nullptr, 10));
    const QString appName = takeValue(args, "-app", &present);
    if (present)
        options.appName = appName;
    const QString storagePath = takeValue(args, "-persistent-storage-path", &present);
    if (present)
        EngineStorage::enable(storagePath);
    const QString capacities = takeValue(args, "-set-cache-capacity", &present);
    if (present)
        applyCacheCapacities(capacities);

    // The robot's own values are taken before the URLs are picked, so that a seconds value is
    // never mistaken for a URL.
    m_robotTimeout = qMax(0, takeValue(args, "-robot-timeout").toInt(nullptr, 10));
    // An absent or unreadable number converts to 0, and qMax turns a negative one into 0 as well.
    m_robotExtraTime = qMax(0, takeValue(args, "-robot-extra-time").toInt(nullptr, 10));
    if (args.contains("-r")) {
        const QString listFile = takeValue(args, "-r");
        if (listFile.isEmpty())
            appQuit(1, "-r needs a list file to start in robotized mode");
        if (!QFile::exists(listFile))
            appQuit(1, "The list file supplied to -r does not exist.");
        m_urls = QStringList{listFile};
        m_robotMode = true;
    } else {
        setUrlsFromArguments(args);
    }
    // The robot's list is walked, never shown as a page.
    options.urls = m_robotMode ? QStringList() : m_urls;
}

void LauncherApplication::setUrlsFromArguments(const QStringList& args)
{
    // Pages are the arguments after the last one that starts with a dash. With "launcher -maximize
    // a.html b.html" the last option is at index 1, so the list starts at 2 and holds both pages.
    // Without options it starts at 1 to skip the program name. A page placed before an option is
    // not picked up.
    const int lastOption = args.lastIndexOf(QRegExp("^-.*"));
    m_urls = args.mid(lastOption == -1 ? 1 : lastOption + 1);
}

// Converts megabytes to bytes: "1,2,4" gives 1048576, 2097152 and 4194304. On false the array may
// be partly filled, so callers must not use it.
bool LauncherApplication::cacheCapacitiesFromOption(const QString& value, int capacities[3])
{
    const QStringList parts = value.split(',', Qt::KeepEmptyParts);
    if (parts.size() != 3)
        return false;
    // The engine takes int byte counts: larger capacities cannot be expressed and are refused.
    const qint64 largestMegabytes = INT_MAX / 1048576;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const qint64 megabytes = parts[i].toLongLong(&ok, 10);
        // The limit is 2047, as 2048 megabytes would be 2147483648 bytes, one more than INT_MAX.
        // Checking before the multiplication keeps the cast below in range.
        if (!ok || megabytes < 0 || megabytes > largestMegabytes)
            return false;
        capacities[i] = int(megabytes * 1048576);
    }
    // The three must rise strictly, so "8,8,16" is refused.
    return capacities[0] < capacities[1] && capacities[1] < capacities[2];
}

// An unusable value is ignored without a message and the engine keeps its current capacities.
void LauncherApplication::applyCacheCapacities(const QString& value)
{
    int capacities[3];
    if (cacheCapacitiesFromOption(value, capacities))
        QWebSettings::setObjectCacheCapacities(capacities[0], capacities[1], capacities[2]);
}
