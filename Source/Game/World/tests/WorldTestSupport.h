// The fixture of the world's level tests: the game fixture's folder, profile and clock, a map description in
// "inf/TerrainMaps.inf" (a word height map with Scale 0.01, a tile map, a passability map, a static fog map and
// a fog map that is not stored), an empty seam log, and a world whose collision probe a test can script.
#pragma once

#include <limits>
#include <fstream>
#include <string>
#include <vector>

#include "Libs/Objects/Settings.h"
#include "Source/Game/Game/tests/GameTestSupport.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldSeams.h"

namespace WorldTest
{
inline constexpr const char* kMapDescription =
    "[HeightMap]\n{\n\ttype = WordMap\n\tBlockSize = 1, 1\n\tScale = 0.01\n\tTranslation = 0\n}\n"
    "[TileMap]\n{\n\ttype = ByteMap\n\tBlockSize = 1, 1\n}\n"
    "[Passability]\n{\n\ttype = ByteMap\n\tBlockSize = 1, 1\n}\n"
    "[StaticFOWMap]\n{\n\ttype = ByteMap\n\tBlockSize = 1, 1\n}\n"
    "[FOWMap]\n{\n\ttype = ByteMap\n\tBlockSize = 1, 1\n\tTransfer = 0\n}\n";

// A world whose collision geometry is one deck at DeckHeight over the whole level (none when it is NaN);
// it keeps every probe it was asked.
class cProbeWorld : public cQVWorld
{
public:
    bool IntersectVertical(const tVec3& start, float length, tVec3& hit) override
    {
        probes.push_back({start, length});
        if (deckHeight != deckHeight || deckHeight > start.z || deckHeight < start.z - length)
            return false;
        hit = tVec3(start.x, start.y, deckHeight);
        return true;
    }
    struct Probe
    {
        tVec3 start;
        float length;
    };
    std::vector<Probe> probes;
    float deckHeight = std::numeric_limits<float>::quiet_NaN();
};

class cWorldTest : public GameTest::cGameTest
{
protected:
    void SetUp() override
    {
        cGameTest::SetUp();
        std::filesystem::create_directories("inf");
        WorkFolderTest::WriteCrLfFile("inf/TerrainMaps.inf", kMapDescription);
        GetSettings()->AddNumberSetting("GameLogic", "MaxHeightDiff", 1.0f, kSettingUser, kSettingLocal);
        GetWorldSeamLog().clear();
    }

    // The calls of the log that begin with one of the prefixes, in order.
    static std::vector<std::string> Calls(const std::vector<std::string>& prefixes)
    {
        std::vector<std::string> out;
        for (const std::string& call : GetWorldSeamLog())
            for (const std::string& prefix : prefixes)
                if (call.rfind(prefix, 0) == 0)
                {
                    out.push_back(call);
                    break;
                }
        return out;
    }
};
} // namespace WorldTest
