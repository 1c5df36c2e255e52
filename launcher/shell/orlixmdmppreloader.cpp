/*
 * Preloads the multimedia players on the preloader's own thread, not the caller's.
 */
#include "shell/orlixmdmppreloader.h"

#include "toolkit/qmultimediahandler.h"

void OrlixMDMPPreloader::run()
{
    multimediaHandler()->preloadMultimediaPlayers();
}
