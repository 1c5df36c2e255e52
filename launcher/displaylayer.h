// The DirectFB display layer the browser plane is drawn on.
#ifndef YVK_DISPLAYLAYER_H
#define YVK_DISPLAYLAYER_H

#include <directfb.h>

// Sizes the layer (DFB_LAYER, else layer 1) to the two environment variables, read with
// automatic base ("0x500" is 1280), as an ARGB back-video layer with an alpha channel. Does
// nothing unless both variables are set and there is an interface.
void configureDisplayLayer(IDirectFB* directFB, const char* widthVariable, const char* heightVariable);

#endif
