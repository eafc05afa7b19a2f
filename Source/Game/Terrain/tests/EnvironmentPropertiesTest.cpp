// The stored settings of the environment classes: names in their fixed order and the kind of each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Terrain/Water.h"
#include "Source/Game/Terrain/Weather.h"
#include "Source/Game/Terrain/WheelTrackManager.h"

namespace
{
// One stored setting: its name and the property kind it must be registered with.
struct Expected
{
    const char* name;
    int32_t kind;
};

// Compares the end of a class's property list with the expected settings, in order. Properties
// listed before them are tolerated, but one added after or between them shifts the names and
// fails.
void ExpectTail(cClassDescriptor* descriptor, const std::vector<Expected>& expected)
{
    ASSERT_NE(descriptor, nullptr);
    const tArray<cString>& names = descriptor->GetAllPropertyNames();
    // Keeps the start index below from going negative when the class has fewer names than
    // expected.
    ASSERT_GE(names.GetCount(), int32_t(expected.size()));
    // With 12 names and 10 expected settings the comparison starts at index 2.
    const int32_t first = names.GetCount() - int32_t(expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(names[first + int32_t(i)], cString(expected[i].name)) << i;
        const cProperty* property = descriptor->FindProperty(expected[i].name);
        // A missing property ends the helper here, before the null pointer is used for its kind.
        ASSERT_NE(property, nullptr) << expected[i].name;
        EXPECT_EQ(property->GetKind(), expected[i].kind) << expected[i].name;
    }
}

// The ten settings must close the list in this order; the colour and the wind direction have kinds
// of their own, not plain floats.
TEST(EnvironmentProperties, WeatherSettings)
{
    ExpectTail(cWeather::GetClassDescriptor(),
               {{"FogMinRange", kPropertyFloat}, {"FogMaxRange", kPropertyFloat}, {"FogColor", kPropertyColor},
                {"WindTableLength", kPropertyInt}, {"WindTableOctaves", kPropertyInt},
                {"WindTablePersistence", kPropertyFloat}, {"WindFrequency", kPropertyFloat},
                {"WindDirection", kPropertyVec3}, {"WindStrength", kPropertyFloat}, {"ActTime", kPropertyFloat}});
}

// Fourteen settings; the two textures are stored as strings, the wave settings as three-part and
// the UV settings as two-part vectors.
TEST(EnvironmentProperties, WaterSettings)
{
    ExpectTail(cWater::GetClassDescriptor(),
               {{"Enable", kPropertyBool}, {"Level", kPropertyFloat}, {"DepthForAlpha", kPropertyFloat},
                {"DepthForWhite", kPropertyFloat}, {"WaveAmplitude", kPropertyFloat}, {"WaveScale", kPropertyVec3},
                {"WaveSpeed", kPropertyVec3}, {"UVOffset", kPropertyVec2}, {"UVScale", kPropertyVec2},
                {"UVSpeed", kPropertyVec2}, {"Diffuse", kPropertyString}, {"Specular", kPropertyString},
                {"SpecularPower", kPropertyFloat}, {"ReceiveShadow", kPropertyBool}});
}

// The fade-out percentage is an integer here, while the sector size is a float.
TEST(EnvironmentProperties, WheelTrackSettings)
{
    ExpectTail(cWheelTrackManager::GetClassDescriptor(),
               {{"MaxMarkNumber", kPropertyInt}, {"FadeOutPercent", kPropertyInt}, {"SectorSize", kPropertyFloat}});
}
} // namespace
