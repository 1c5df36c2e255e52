#include "orlixmdmppreloader.h"

#include "qmultimediahandler.h"

void OrlixMDMPPreloader::run()
{
    multimediaHandler()->preloadMultimediaPlayers();
}
