#include "tools/bmod/RiflemanModel.h"

#include <cmath>
#include <functional>

namespace BmodWriter
{
namespace
{
constexpr float kTwoPi = 6.28318530718f;

// The figure's pose in one frame: how far the top leans forward (-y, where the figure faces), how
// high it stands, and how far the feet stride apart.
struct tPose
{
    float lean = 0.0f;
    float height = 1.8f;
    float stride = 0.0f;
};

struct tMovementFile
{
    const char* name;
    int frames;
    std::function<tPose(float)> pose; // of the frame's fraction, 0 to 1
};

float Mix(float a, float b, float t)
{
    return a + (b - a) * t;
}

const std::vector<tMovementFile>& MovementFiles()
{
    static const std::vector<tMovementFile> files = {
        {"Rifleman_Idle", 15, [](float t) { return tPose{0.0f, 1.8f + 0.03f * std::sin(kTwoPi * t), 0.0f}; }},
        {"Rifleman_Walk", 15, [](float t) { return tPose{0.1f, 1.8f, 0.25f * std::sin(kTwoPi * t)}; }},
        {"Rifleman_Run", 10, [](float t) { return tPose{0.3f, 1.75f, 0.45f * std::sin(kTwoPi * t)}; }},
        {"Rifleman_Stop", 5, [](float t) { return tPose{Mix(0.1f, 0.0f, t), 1.8f, 0.0f}; }},
        {"Rifleman_CrawlDown", 10, [](float t) { return tPose{Mix(0.0f, 1.2f, t), Mix(1.8f, 0.4f, t), 0.0f}; }},
        {"Rifleman_Prone", 8, [](float) { return tPose{1.2f, 0.4f, 0.0f}; }},
        {"Rifleman_Crawl", 15, [](float t) { return tPose{1.2f, 0.4f, 0.2f * std::sin(kTwoPi * t)}; }},
        {"Rifleman_CrawlUp", 10, [](float t) { return tPose{Mix(1.2f, 0.0f, t), Mix(0.4f, 1.8f, t), 0.0f}; }},
        {"Rifleman_Aim", 10, [](float t) { return tPose{Mix(0.0f, -0.1f, t), 1.8f, 0.1f * t}; }},
        {"Rifleman_Shoot", 6, [](float t) { return tPose{-0.1f - 0.15f * (1.0f - t), 1.8f, 0.1f}; }},
        {"Rifleman_Death", 15, [](float t) { return tPose{Mix(0.0f, -1.5f, t), Mix(1.8f, 0.2f, t), 0.0f}; }},
    };
    return files;
}

// The figure's eight corners in a pose: the feet at z 0, the shoulders at the pose's height.
tVertexBlock FigureBlock(const tPose& pose, const char* tag)
{
    tVertexBlock block;
    block.tag = tag;
    block.format = 0x0112; // position, normal, one texture set
    block.count = 8;
    for (uint32_t i = 0; i < 8; ++i)
    {
        const bool right = (i & 1) != 0, back = (i & 2) != 0, top = (i & 4) != 0;
        float x = right ? 0.3f : -0.3f;
        float y = back ? 0.2f : -0.2f;
        float z = 0.0f;
        if (top)
        {
            y -= pose.lean;
            z = pose.height;
        }
        else
        {
            // The left foot steps forward while the right one goes back.
            y += right ? pose.stride : -pose.stride;
        }
        for (float v : {x, y, z, x, y, z - 0.9f, float(i & 1), float((i >> 1) & 1)})
            block.Float(v);
    }
    block.trailing = {0.5f};
    return block;
}

tFile FigureFile(uint32_t version)
{
    tFile file = MakeTexturedBox(version);
    tNode& node = file.nodes[0];
    node.name = "Body";
    node.mesh.blocks = {FigureBlock(tPose{}, "VERT")};
    return file;
}
} // namespace

tFile MakeRifleman(uint32_t version)
{
    return FigureFile(version);
}

std::vector<std::string> RiflemanMovementFiles()
{
    std::vector<std::string> names;
    for (const tMovementFile& file : MovementFiles())
        names.push_back(file.name);
    return names;
}

tFile MakeRiflemanMovement(const std::string& name, uint32_t version)
{
    for (const tMovementFile& movement : MovementFiles())
    {
        if (name != movement.name)
            continue;
        tFile file = FigureFile(version);
        tMesh& mesh = file.nodes[0].mesh;
        for (int i = 0; i < movement.frames; ++i)
            mesh.blocks.push_back(FigureBlock(movement.pose(float(i) / float(movement.frames - 1)), "VERA"));
        return file;
    }
    tFile empty;
    empty.version = version;
    return empty;
}
} // namespace BmodWriter
