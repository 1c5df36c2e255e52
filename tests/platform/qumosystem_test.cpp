// The system object hands out whatever DirectFB interface it was given, and the recording fake
// sees the display-layer calls the browser makes at start-up.
#include "system/fakedirectfb.h"
#include "system/qumosystem.h"

#include <gtest/gtest.h>

namespace {

// The system object is one per process, so what one test sets would be visible to the next.
// Shutdown clears the pointer while the fake still exists, leaving no reference to a destroyed
// object.
TEST(QumoSystemTest, KeepsAGivenInterfaceUntilShutdown)
{
    QumoSystem* system = QumoSystem::GetInstance();
    ASSERT_EQ(system, QumoSystem::GetInstance());
    EXPECT_EQ(system->directFB(), nullptr);

    FakeDirectFB fake;
    system->setDirectFB(fake.directFB());
    // Called after the interface was set, and expected to keep it and not put another in its
    // place.
    EXPECT_EQ(QumoSystem::Initialize(0, 0, 0, nullptr), 0);
    EXPECT_TRUE(system->isInitialized());
    EXPECT_EQ(system->directFB(), fake.directFB());

    QumoSystem::Shutdown();
    EXPECT_FALSE(system->isInitialized());
    EXPECT_EQ(system->directFB(), nullptr);
}

TEST(QumoSystemTest, FakeRecordsTheLayerConfiguration)
{
    FakeDirectFB fake;
    IDirectFB* dfb = fake.directFB();
    IDirectFBDisplayLayer* layer = nullptr;
    ASSERT_EQ(dfb->GetDisplayLayer(dfb, 1, &layer), DFB_OK);
    layer->SetCooperativeLevel(layer, DLSCL_ADMINISTRATIVE);
    DFBDisplayLayerConfig config;
    layer->GetConfiguration(layer, &config);
    EXPECT_EQ(config.width, 1920);
    // Flags just the two size fields, although the structure also carries the pixel format read
    // above.
    config.flags = static_cast<DFBDisplayLayerConfigFlags>(DLCONF_WIDTH | DLCONF_HEIGHT);
    config.width = 1280;
    config.height = 720;
    layer->SetConfiguration(layer, &config);
    // Overwrites the local structure with the layer's own state, so the checks at the end do not
    // merely see the values assigned here.
    layer->GetConfiguration(layer, &config);

    // Compares the whole list, so a missing, additional or reordered call fails.
    EXPECT_EQ(fake.calls(), (std::vector<std::string>{
                                "GetDisplayLayer 1",
                                "SetCooperativeLevel " + std::to_string(DLSCL_ADMINISTRATIVE),
                                "GetConfiguration", "SetConfiguration", "GetConfiguration"}));
    ASSERT_EQ(fake.setConfigurations().size(), 1u);
    EXPECT_EQ(fake.setConfigurations()[0].flags, DLCONF_WIDTH | DLCONF_HEIGHT);
    // Only the flagged fields change the layer.
    EXPECT_EQ(config.width, 1280);
    EXPECT_EQ(config.height, 720);
    EXPECT_EQ(config.pixelformat, DSPF_ARGB);
}

} // namespace
