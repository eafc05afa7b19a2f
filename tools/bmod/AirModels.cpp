/*
 * Builds three simple models, a plane, a tow truck and a field gun, out of named parts. Each maker
 * takes the file MakeTexturedBox gives for the version, empties its node list and adds its own
 * nodes, so whatever else that file holds is kept. Children are attached before their parent is
 * pushed, because push_back stores a copy and later changes to the local node would be lost.
 */
#include "tools/bmod/AirModels.h"

namespace BmodWriter
{
namespace
{
tNode AirPart(const char* name, float x, float y, float z, float hx, float hy, float hz)
{
    const float place[3] = {x, y, z};
    const float half[3] = {hx, hy, hz};
    return TaggedPart(name, place, half);
}
} // namespace

tFile MakePlane(uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    file.nodes.clear();
    tNode fuselage = AirPart("Fuselage", 0.0f, 0.0f, 0.0f, 0.35f, 2.0f, 0.35f);
    fuselage.children.push_back(AirPart("Wings", 0.0f, 0.3f, 0.05f, 3.2f, 0.55f, 0.08f));
    fuselage.children.push_back(AirPart("Tailplane", 0.0f, -1.8f, 0.1f, 1.1f, 0.3f, 0.06f));
    fuselage.children.push_back(AirPart("Fin", 0.0f, -1.8f, 0.55f, 0.06f, 0.35f, 0.45f));
    file.nodes.push_back(fuselage);
    return file;
}

tFile MakeTowTruck(uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    file.nodes.clear();
    file.nodes.push_back(AirPart("Bed", 0.0f, -0.4f, 0.8f, 1.0f, 1.6f, 0.45f));
    file.nodes.push_back(AirPart("Cab", 0.0f, 1.7f, 1.0f, 0.95f, 0.6f, 0.7f));
    // The bed ends at y = -0.4 - 1.6 = -2.0, so this point lies 0.3 beyond it.
    file.nodes.push_back(TaggedDummy("TOW_HOOK", 0.0f, -2.3f, 0.5f));
    return file;
}

tFile MakeFieldGun(uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    file.nodes.clear();
    tNode carriage = AirPart("Carriage", 0.0f, 0.0f, 0.55f, 0.45f, 0.4f, 0.2f);
    carriage.children.push_back(AirPart("Shield", 0.0f, 0.35f, 0.35f, 0.8f, 0.05f, 0.45f));
    carriage.children.push_back(AirPart("Barrel", 0.0f, 1.3f, 0.2f, 0.09f, 1.2f, 0.09f));
    file.nodes.push_back(carriage);
    // The sign of the offset picks the name: -0.75 gives WheelLeft, 0.75 WheelRight.
    for (const float side : {-0.75f, 0.75f})
        file.nodes.push_back(AirPart(side < 0.0f ? "WheelLeft" : "WheelRight", side, 0.0f, 0.45f, 0.1f, 0.45f, 0.45f));
    file.nodes.push_back(AirPart("Trail", 0.0f, -1.0f, 0.35f, 0.1f, 0.9f, 0.08f));
    file.nodes.push_back(TaggedDummy("TRAIL_BAR", 0.0f, -2.0f, 0.3f));
    return file;
}
} // namespace BmodWriter
