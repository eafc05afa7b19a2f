/*
 * Builds small models from boxes and empty named nodes, plus the bytes of a picture for the
 * truck's bed. Each model begins as the textured box file, whose nodes are cleared while its
 * material stays as index 0, and then receives its own tree. A child's place counts from its
 * parent, so moving a parent carries its seats along. Nodes are pushed by value, which is why
 * children must be attached before their parent is pushed.
 */
#include "tools/bmod/CrewModels.h"

namespace BmodWriter
{
namespace
{
// The last three floats are half sizes: z 0.75 with hz 0.25 spans 0.5 to 1.0. Parts are visible
// and use material 0 unless told otherwise.
tNode Part(const char* name, float x, float y, float z, float hx, float hy, float hz, uint8_t material = 0,
           uint32_t visibility = 1)
{
    const float place[3] = {x, y, z};
    const float half[3] = {hx, hy, hz};
    return TaggedPart(name, place, half, material, visibility);
}
} // namespace

tFile MakeTruck(uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    // Becomes material 1, the index the bed passes below; adding another material ahead of it
    // would shift that index.
    AddTexturedMaterial(file, "BoxSkin[truck]", "Truck.dds");
    file.nodes.clear();
    tNode body = TaggedDummy("BODY_MAIN", 0.0f, 0.0f, 0.0f);
    body.children.push_back(Part("Chassis", 0.0f, 0.0f, 0.75f, 1.0f, 2.6f, 0.25f));
    body.children.push_back(Part("Cab", 0.0f, 1.7f, 1.55f, 0.95f, 0.8f, 0.55f));
    // Spans z 1.0 to 1.5, resting on the chassis top at 1.0. The two rear passengers sit at z 1.5,
    // so a change of bed height must move them too.
    body.children.push_back(Part("VANIM_BED", 0.0f, -0.9f, 1.25f, 1.0f, 1.6f, 0.25f, 1));
    body.children.push_back(TaggedDummy("POS_CAR_DRIVER01", -0.45f, 1.6f, 1.0f));
    body.children.push_back(TaggedDummy("POS_CAR_PASSENGER01", 0.45f, 1.6f, 1.0f));
    body.children.push_back(TaggedDummy("POS_CAR_PASSENGER02", -0.5f, -0.6f, 1.5f));
    body.children.push_back(TaggedDummy("POS_CAR_PASSENGER03", 0.5f, -1.4f, 1.5f));
    file.nodes.push_back(body);
    file.nodes.push_back(TaggedDummy("CHASSIS_MAIN", 0.0f, 0.0f, 0.5f));
    // One pass a side, left at x -1.05 and right at 1.05. Centre height and half height are both
    // 0.4, so the wheels touch z 0.
    for (const float side : {-1.0f, 1.0f})
    {
        const bool left = side < 0.0f;
        file.nodes.push_back(Part(left ? "WHEEL_FRONT_LEFT" : "WHEEL_FRONT_RIGHT", 1.05f * side, 1.7f, 0.4f, 0.2f, 0.4f, 0.4f));
        file.nodes.push_back(Part(left ? "WHEEL_LEFT" : "WHEEL_RIGHT", 1.05f * side, -1.6f, 0.4f, 0.2f, 0.4f, 0.4f));
    }
    file.nodes.push_back(TaggedDummy("DOOR_ENTRY", -1.6f, 1.6f, 0.0f));
    file.nodes.push_back(TaggedDummy("TAIL_ENTRY", 0.0f, -3.2f, 0.0f));
    return file;
}

tFile MakeGun(uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    file.nodes.clear();
    tNode body = TaggedDummy("BODY_GUN", 0.0f, 0.0f, 0.0f);
    body.children.push_back(Part("Trail", 0.0f, -1.0f, 0.25f, 0.15f, 1.0f, 0.12f));
    body.children.push_back(Part("Shield", 0.0f, 0.3f, 0.8f, 0.8f, 0.05f, 0.4f));
    // The barrel hangs from this node with its centre 1.0 ahead and a half length of 1.0, so its
    // rear end lies on the pivot and it swings from there.
    tNode turret = TaggedDummy("TURRET_1", 0.0f, 0.2f, 0.7f);
    turret.children.push_back(Part("Barrel", 0.0f, 1.0f, 0.0f, 0.08f, 1.0f, 0.08f));
    body.children.push_back(turret);
    body.children.push_back(TaggedDummy("POS_CANNON_SHOOTER_LEFT", -0.6f, -0.6f, 0.0f));
    body.children.push_back(TaggedDummy("POS_CANNON_SHOOTER_RIGHT", 0.6f, -0.6f, 0.0f));
    body.children.push_back(TaggedDummy("POS_CANNON_ADDON", 0.0f, -1.8f, 0.0f));
    file.nodes.push_back(body);
    for (const float side : {-1.0f, 1.0f})
        file.nodes.push_back(Part(side < 0.0f ? "WHEEL_LEFT" : "WHEEL_RIGHT", 0.7f * side, 0.0f, 0.4f, 0.08f, 0.4f, 0.4f));
    file.nodes.push_back(TaggedDummy("GUN_ENTRY", 0.0f, -2.6f, 0.0f));
    return file;
}

tFile MakeSandbags(uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    file.nodes.clear();
    tNode emplacement = TaggedDummy("Emplacement", 0.0f, 0.0f, 0.0f);
    emplacement.children.push_back(Part("SANDBAG_1", 0.0f, 1.4f, 0.3f, 1.6f, 0.3f, 0.3f));
    // An empty node groups both side walls, so one stage name covers the two boxes.
    tNode sides = TaggedDummy("SANDBAG_2", 0.0f, 0.0f, 0.0f);
    sides.children.push_back(Part("SandbagsLeft", -1.5f, 0.2f, 0.25f, 0.3f, 1.0f, 0.25f));
    sides.children.push_back(Part("SandbagsRight", 1.5f, 0.2f, 0.25f, 0.3f, 1.0f, 0.25f));
    emplacement.children.push_back(sides);
    file.nodes.push_back(emplacement);
    return file;
}

tFile MakeHouse(uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    file.nodes.clear();
    file.nodes.push_back(Part("normal", 0.0f, 0.0f, 2.5f, 2.5f, 2.0f, 2.5f));
    file.nodes.push_back(Part("destroyed", 0.0f, 0.0f, 0.4f, 2.7f, 2.2f, 0.4f));
    // The three floor pieces stack to the height of the whole house: 0 to 2.5, 2.5 to 3.5 and 3.5
    // to 5.0. Seats count from the piece's centre, so -0.75 here means z 0.5.
    tNode ground = Part("floor_1b", 0.0f, 0.0f, 1.25f, 2.5f, 2.0f, 1.25f);
    ground.children.push_back(TaggedDummy("POS_BUILDING01", -1.5f, -1.0f, -0.75f));
    ground.children.push_back(TaggedDummy("POS_BUILDING02", 1.5f, -1.0f, -0.75f));
    file.nodes.push_back(ground);
    tNode first = Part("floor_1", 0.0f, 0.0f, 3.0f, 2.5f, 2.0f, 0.5f);
    first.children.push_back(TaggedDummy("POS_BUILDING03", -1.5f, -1.0f, -0.3f));
    file.nodes.push_back(first);
    tNode second = Part("floor_2", 0.0f, 0.0f, 4.25f, 2.3f, 1.8f, 0.75f);
    second.children.push_back(TaggedDummy("POS_BUILDING04", 1.5f, -1.0f, -0.6f));
    file.nodes.push_back(second);
    file.nodes.push_back(TaggedDummy("DOOR_ENTRY", 0.0f, -3.0f, 0.0f));
    // The final zero is the visibility, which hides this part; the zero before it is the material.
    file.nodes.push_back(Part("PF_FLOOR", 0.0f, 0.0f, 0.0f, 2.5f, 2.0f, 0.1f, 0, 0));
    return file;
}

std::vector<uint8_t> MakeTruckSkin(int32_t level)
{
    constexpr uint32_t kSide = 16;
    cByteWriter out;
    out.Tag("DDS ");
    out.U32(124);
    out.U32(0x1007u | 0x8u);
    out.U32(kSide);
    out.U32(kSide);
    // Bytes in a row, 16 * 3 = 48, with no padding; the pixel loop must write exactly that many.
    out.U32(kSide * 3);
    out.U32(0);
    out.U32(0);
    for (int i = 0; i < 11; ++i)
        out.U32(0);
    out.U32(32);
    out.U32(0x40);
    out.U32(0);
    out.U32(24);
    out.U32(0xFF0000u);
    out.U32(0xFF00u);
    out.U32(0xFFu);
    out.U32(0);
    out.U32(0x1000);
    for (int i = 0; i < 4; ++i)
        out.U32(0);
    // Olive planks; the upgrades are greyer and darker, with a stripe.
    const uint8_t tints[3][3] = {{60, 110, 90}, {80, 100, 100}, {50, 70, 75}};
    const uint8_t* tint = tints[level >= 0 && level < 3 ? level : 0];
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
        {
            const bool seam = y % 4 == 3;
            const bool stripe = level > 0 && x >= 6 && x < 10;
            for (int c = 0; c < 3; ++c)
            {
                // On an upgrade, a seam crossing the stripe gets both changes: 80 - 30 + 70 = 120.
                // The clamp keeps new tints from wrapping round in the byte.
                int value = tint[c] - (seam ? 30 : 0) + (stripe ? 70 : 0);
                out.U8(uint8_t(value < 0 ? 0 : value > 255 ? 255 : value));
            }
        }
    return out.Bytes();
}
} // namespace BmodWriter
