#include "system/fakedirectfb.h"

FakeDirectFB::FakeDirectFB()
{
    m_directFB.priv = this;
    m_directFB.AddRef = &FakeDirectFB::addRef<IDirectFB>;
    m_directFB.Release = &FakeDirectFB::release<IDirectFB>;
    m_directFB.GetDisplayLayer = &FakeDirectFB::getDisplayLayer;

    m_layer.priv = this;
    m_layer.AddRef = &FakeDirectFB::addRef<IDirectFBDisplayLayer>;
    m_layer.Release = &FakeDirectFB::release<IDirectFBDisplayLayer>;
    m_layer.SetCooperativeLevel = &FakeDirectFB::setCooperativeLevel;
    m_layer.GetConfiguration = &FakeDirectFB::getConfiguration;
    m_layer.SetConfiguration = &FakeDirectFB::setConfiguration;

    m_layerConfig.flags = DLCONF_ALL;
    m_layerConfig.width = 1920;
    m_layerConfig.height = 1080;
    m_layerConfig.pixelformat = DSPF_ARGB;
    m_layerConfig.buffermode = DLBM_FRONTONLY;
    m_layerConfig.options = DLOP_NONE;
}

IDirectFB* FakeDirectFB::directFB()
{
    return &m_directFB;
}

const std::vector<std::string>& FakeDirectFB::calls() const
{
    return m_calls;
}

const std::vector<DFBDisplayLayerConfig>& FakeDirectFB::setConfigurations() const
{
    return m_setConfigurations;
}

FakeDirectFB* FakeDirectFB::of(void* priv)
{
    return static_cast<FakeDirectFB*>(priv);
}

void FakeDirectFB::record(const std::string& call)
{
    m_calls.push_back(call);
}

DFBResult FakeDirectFB::getDisplayLayer(IDirectFB* thiz, DFBDisplayLayerID layer,
                                        IDirectFBDisplayLayer** result)
{
    FakeDirectFB* fake = of(thiz->priv);
    fake->record("GetDisplayLayer " + std::to_string(layer));
    if (!result)
        return DFB_INVARG;
    *result = &fake->m_layer;
    return DFB_OK;
}

DFBResult FakeDirectFB::setCooperativeLevel(IDirectFBDisplayLayer* thiz,
                                            DFBDisplayLayerCooperativeLevel level)
{
    of(thiz->priv)->record("SetCooperativeLevel " + std::to_string(level));
    return DFB_OK;
}

DFBResult FakeDirectFB::getConfiguration(IDirectFBDisplayLayer* thiz, DFBDisplayLayerConfig* config)
{
    FakeDirectFB* fake = of(thiz->priv);
    fake->record("GetConfiguration");
    if (!config)
        return DFB_INVARG;
    *config = fake->m_layerConfig;
    return DFB_OK;
}

DFBResult FakeDirectFB::setConfiguration(IDirectFBDisplayLayer* thiz,
                                         const DFBDisplayLayerConfig* config)
{
    FakeDirectFB* fake = of(thiz->priv);
    fake->record("SetConfiguration");
    if (!config)
        return DFB_INVARG;
    fake->m_setConfigurations.push_back(*config);
    DFBDisplayLayerConfig& layer = fake->m_layerConfig;
    if (config->flags & DLCONF_WIDTH)
        layer.width = config->width;
    if (config->flags & DLCONF_HEIGHT)
        layer.height = config->height;
    if (config->flags & DLCONF_PIXELFORMAT)
        layer.pixelformat = config->pixelformat;
    if (config->flags & DLCONF_BUFFERMODE)
        layer.buffermode = config->buffermode;
    if (config->flags & DLCONF_OPTIONS)
        layer.options = config->options;
    return DFB_OK;
}
