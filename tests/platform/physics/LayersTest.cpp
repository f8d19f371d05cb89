/*
 * Checks the mapping between layer names, layer numbers and bit masks, including what unknown
 * names and numbers give.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/physics/Layers.h"

using namespace platform;

namespace {

TEST(PhysicsLayers, NamesMasksAndUnknownNames) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(Layers::NameToLayer("Player"), 8);
    EXPECT_EQ(Layers::NameToLayer("Salvador"), 9);
    EXPECT_EQ(Layers::NameToLayer("Nadie"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_EQ(Layers::LayerToName(4), "Water");
    // A number outside the table gives an empty name rather than an error.
    EXPECT_EQ(Layers::LayerToName(40), "");
    Layers::SetName(20, "Enemigos");
    EXPECT_EQ(Layers::NameToLayer("Enemigos"), 20);
    Log::SetEcho(false);
    Log::Clear();
    // An unknown name adds no bit and leaves the others intact, but it is logged, as the next
    // check shows.
    EXPECT_EQ(Layers::GetMask({"Player", "Enemigos", "Nadie"}), (1 << 8) | (1 << 20));
    EXPECT_TRUE(Log::Contains("Nadie"));
    Log::SetEcho(true);
    // An empty name frees the slot again. Names are set through static calls, so this one would
    // otherwise stay for later tests.
    Layers::SetName(20, "");
    EXPECT_EQ(Layers::NameToLayer("Enemigos"), -1);
}

}  // namespace
