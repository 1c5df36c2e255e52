// A recording DirectFB for tests: an IDirectFB whose display layers all lead to one recording
// IDirectFBDisplayLayer. Hand directFB() to QumoSystem::setDirectFB.
#ifndef YVK_FAKEDIRECTFB_H
#define YVK_FAKEDIRECTFB_H

#include <directfb.h>

#include <string>
#include <vector>

class FakeDirectFB
{
public:
    // The layer starts as a 1920x1080 ARGB front-only layer.
    FakeDirectFB();
    FakeDirectFB(const FakeDirectFB&) = delete;
    FakeDirectFB& operator=(const FakeDirectFB&) = delete;

    IDirectFB* directFB();

    // In call order, with the numeric argument where there is one: "GetDisplayLayer 1",
    // "SetCooperativeLevel 2", "GetConfiguration", "SetConfiguration", "AddRef", "Release".
    const std::vector<std::string>& calls() const;
    // Every configuration passed to SetConfiguration, as passed.
    const std::vector<DFBDisplayLayerConfig>& setConfigurations() const;

private:
    static FakeDirectFB* of(void* priv);
    void record(const std::string& call);

    // Reference counting of either interface: the fake owns both, so only recorded.
    template <typename Interface>
    static DirectResult addRef(Interface* thiz)
    {
        of(thiz->priv)->record("AddRef");
        return DR_OK;
    }
    template <typename Interface>
    static DirectResult release(Interface* thiz)
    {
        of(thiz->priv)->record("Release");
        return DR_OK;
    }
    static DFBResult getDisplayLayer(IDirectFB* thiz, DFBDisplayLayerID layer,
                                     IDirectFBDisplayLayer** result);
    static DFBResult setCooperativeLevel(IDirectFBDisplayLayer* thiz,
                                         DFBDisplayLayerCooperativeLevel level);
    static DFBResult getConfiguration(IDirectFBDisplayLayer* thiz, DFBDisplayLayerConfig* config);
    static DFBResult setConfiguration(IDirectFBDisplayLayer* thiz,
                                      const DFBDisplayLayerConfig* config);

    IDirectFB m_directFB{};
    IDirectFBDisplayLayer m_layer{};
    DFBDisplayLayerConfig m_layerConfig{};
    std::vector<std::string> m_calls;
    std::vector<DFBDisplayLayerConfig> m_setConfigurations;
};

#endif
