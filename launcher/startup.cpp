/*
 * Brings the launcher up around Qt, the application manager and DirectFB, runs the event loop and
 * tears down after it. Environment variables steer the display layer and the locale: without both
 * sizes the layer stays as it is, and without a usable YVK_LANG the locale moves on to its next
 * source. launcherMain() blocks until the application quits, so whatever must be ready for the
 * event loop has to come before it.
 */
#include "startup.h"

#include "apm.h"
#include "apmclient.h"
#include "orlixmdmppreloader.h"
#include "orlixwebmanager.h"
#include "qumosystem.h"
#include "tracesink.h"
#include "utilities.h"

#include <QApplication>
#include <QLocale>
#include <QtDebug>

#include <cstdio>
#include <cstdlib>

static const char kMemoryMonitor[] = "YVKLauncherMemoryMonitor";

void systemInitialize()
{
    QumoSystem::Initialize(0, 0, 0, nullptr);
}

void NotifyOrlixWebManagerIsReady()
{
    orlixWebManager* manager = orlixWebManager::getInstance(nullptr);
    // The event goes out only when there is a manager and applyChangeResolution() returns true; a
    // null manager ends in the same debug line as a false result.
    if (manager && manager->applyChangeResolution()) {
        fprintf_ptr(stderr, "###  %s[%4d], going to post APMEvent(NotifyWebAppMgrIsReady) to CVN...\n",
                    __FUNCTION__, __LINE__);
        postAPMEvent("CVN", "NotifyWebAppMgrIsReady");
    } else {
        qDebug("### APPLY_CHANGE_RESOLUTION is off");
    }
}

void startMemoryMonitorCompanion()
{
    // Asking for the process first keeps a restarted launcher from requesting a second companion.
    if (getPidByName(kMemoryMonitor) != -1) {
        fprintf(stderr, " %s[%4d], %s already exist\n", "main", __LINE__, kMemoryMonitor);
        return;
    }
    if (APM_RequestToRunSilent(kMemoryMonitor) >= 0)
        fprintf(stderr, " %s[%4d], APM_RequestToRunSilent(%s) succeed\n", "main", __LINE__, kMemoryMonitor);
    else
        fprintf(stderr, " %s[%4d], APM_RequestToRunSilent(%s) failed\n", "main", __LINE__, kMemoryMonitor);
}

void configureDisplayLayer(IDirectFB* directFB)
{
    const char* width = getenv("WEB_RESOLUTION_WIDTH");
    const char* height = getenv("WEB_RESOLUTION_HEIGHT");
    if (!width || !height || !directFB)
        return;

    int layerId = 1;
    if (const char* layerText = getenv("DFB_LAYER")) {
        // The layer is read in base 10 but the sizes below in base 0: "010" means layer 10 but a
        // width of 8, and a width of "0x500" is 1280.
        layerId = int(strtol(layerText, nullptr, 10));
        fprintf(stderr, "[BROWSER]USE DFB LAYER:%d\n", layerId);
    } else {
        fprintf(stderr, "[BROWSER]Not Set DFB_LAYER, DEFAULT USE DFB LAYER 1\n");
    }

    IDirectFBDisplayLayer* layer = nullptr;
    directFB->GetDisplayLayer(directFB, DFBDisplayLayerID(layerId), &layer);
    if (!layer)
        return;
    // DirectFB refuses a new layer configuration at the shared level, so this comes before
    // SetConfiguration().
    layer->SetCooperativeLevel(layer, DLSCL_ADMINISTRATIVE);
    DFBDisplayLayerConfig config;
    layer->GetConfiguration(layer, &config);
    config.flags = DFBDisplayLayerConfigFlags(DLCONF_WIDTH | DLCONF_HEIGHT | DLCONF_PIXELFORMAT
                                              | DLCONF_BUFFERMODE | DLCONF_OPTIONS);
    config.width = int(strtol(width, nullptr, 0));
    config.height = int(strtol(height, nullptr, 0));
    config.pixelformat = DSPF_ARGB;
    config.buffermode = DLBM_BACKVIDEO;
    config.options = DLOP_ALPHACHANNEL;
    fprintf(stderr, "WEB_RESOLUTION_WIDTH=%d WEB_RESOLUTION_HEIGHT=%d\n", config.width, config.height);
    layer->SetConfiguration(layer, &config);
}

void applyStartupLocale()
{
    const QLocale configured(qEnvironmentVariable("YVK_LANG"));
    // QLocale turns an unset or unrecognised name into the C locale, so "C" here means that
    // YVK_LANG gave nothing usable. A value such as "de_DE" is set at once and the later sources
    // are not consulted.
    if (configured.name() != "C") {
        QLocale::setDefault(configured);
        qDebug(" %s[%4d], according to YVK_LANG, set locale to %s", __FUNCTION__, __LINE__,
               configured.name().toLocal8Bit().constData());
        return;
    }
    updateEnvFromAPM();
    // English steps in only when both the system locale and the current default are C; either one
    // being usable keeps the default as it is.
    if (QLocale::system().name() == "C" && QLocale().name() == "C") {
        const QLocale english(QLocale::English, QLocale::AnyCountry);
        QLocale::setDefault(english);
        qDebug(" %s[%4d], cannot retrieve default locale, set locale to %s", __FUNCTION__, __LINE__,
               english.name().toLocal8Bit().constData());
    }
}

int launcherMain(const QApplication& app)
{
    OrlixMDMPPreloader* preloader = new OrlixMDMPPreloader();
    preloader->start(QThread::IdlePriority);
    const int result = app.exec();
    clearMemoryCaches();
    QumoSystem::Shutdown();
    // Destroying a QThread that still runs ends the process, so the thread is joined before the
    // delete; a long preload therefore delays the exit.
    preloader->wait();
    delete preloader;
    return result;
}
