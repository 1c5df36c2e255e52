/*
 * Reads the layer number and size from the environment, takes the layer from DirectFB and changes
 * its configuration, giving up quietly when the size or the layer cannot be had.
 */
#include "displaylayer.h"

#include "fileio/environmentinteger.h"

#include <cstdio>
#include <cstdlib>

void configureDisplayLayer(IDirectFB* directFB, const char* widthVariable, const char* heightVariable)
{
    const char* width = getenv(widthVariable);
    const char* height = getenv(heightVariable);
    if (!width || !height || !directFB)
        return;

    int layerId = 1;
    if (getenv("DFB_LAYER")) {
        layerId = yvk::environmentInteger("DFB_LAYER");
        fprintf(stderr, "[BROWSER]USE DFB LAYER:%d\n", layerId);
    } else {
        fprintf(stderr, "[BROWSER]Not Set DFB_LAYER, DEFAULT USE DFB LAYER 1\n");
    }

    IDirectFBDisplayLayer* layer = nullptr;
    directFB->GetDisplayLayer(directFB, DFBDisplayLayerID(layerId), &layer);
    if (!layer)
        return;
    // DirectFB lets a layer's configuration be changed only at the administrative or exclusive
    // level, not at the shared one a layer starts with, so this precedes SetConfiguration().
    layer->SetCooperativeLevel(layer, DLSCL_ADMINISTRATIVE);
    DFBDisplayLayerConfig config;
    layer->GetConfiguration(layer, &config);
    // The flags name the fields that SetConfiguration() is to apply; a field set below without its
    // flag would be ignored.
    config.flags = DFBDisplayLayerConfigFlags(DLCONF_WIDTH | DLCONF_HEIGHT | DLCONF_PIXELFORMAT
                                              | DLCONF_BUFFERMODE | DLCONF_OPTIONS);
    config.width = yvk::environmentInteger(widthVariable, yvk::NumberBase::Automatic);
    config.height = yvk::environmentInteger(heightVariable, yvk::NumberBase::Automatic);
    config.pixelformat = DSPF_ARGB;
    config.buffermode = DLBM_BACKVIDEO;
    config.options = DLOP_ALPHACHANNEL;
    fprintf(stderr, "WEB_RESOLUTION_WIDTH=%d WEB_RESOLUTION_HEIGHT=%d\n", config.width, config.height);
    layer->SetConfiguration(layer, &config);
}
