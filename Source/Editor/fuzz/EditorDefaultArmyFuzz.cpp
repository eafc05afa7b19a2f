// libFuzzer target for the level editor's Place default army on the sample level: every input is the
// level's ".desc", placed through the editor's command. Whatever it holds, the command ends, the world's
// army counts as placed, and no amount makes more units than the cut allows. The placed units pile up,
// so the level is loaded again every few inputs.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Libs/Engine/Entities/Entity.h"
#include "Source/Editor/Frame/QVEditorFunc.h"
#include "Source/Game/Entities/DefaultArmy.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Editor/fuzz/SampleLevelFuzz.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
constexpr int32_t kArmyFuzzInputsPerLevel = 8;

// The editor's side of the command over the running world; the rest of the host does nothing here.
class cArmyFuzzHost final : public ILevelEditorHost
{
public:
    explicit cArmyFuzzHost(cQVWorld& world) : m_World(world) {}
    bool LoadLevel(const cString&) override { return false; }
    void NewWorld(uint32_t, uint32_t) override {}
    bool SaveLevel(const cString&, std::string&) override { return false; }
    cString GetLevelPath() const override { return m_World.GetLevelFileName(); }
    tVec2 GetLevelSize() const override { return tVec2(0.0f, 0.0f); }
    void RescaleLevel(float, float, float, float) override {}
    void ClearSelection() override {}
    void SelectTool(uint32_t) override {}
    void CopyGameCameraToView() override {}
    void CopyViewToGameCamera() override {}
    void RestartMode() override {}
    cString GetTitle() const override { return cString(); }
    void SetTitle(const cString&) override {}
    void ResetSaveState() override {}
    void ToggleDebugMode() override {}
    Platform::WindowId GetOwnerWindow() const override { return Platform::kNoWindow; }
    int32_t PlaceLevelDefaultArmy(const cString& levelPath) override
    {
        return PlaceDefaultArmy(levelPath, m_World.GetPlayerTeam());
    }
    void SetSavingNotAdvised() override { notAdvised = true; }
    void MarkDefaultArmyPlaced() override { m_World.SetDefaultArmyPlaced(true); }

    bool notAdvised = false;

private:
    cQVWorld& m_World;
};

int32_t ArmyFuzzEntityCount(cQVWorld& world)
{
    int32_t count = 0;
    for (const tObjectRef<cEntity>& reference : world.GetRegistry()->GetEntities())
        if (reference.Get() != nullptr)
            ++count;
    return count;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvEditorFuzz::StartSampleGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cQVWorld* world = QvEditorFuzz::SampleLevelForInput(kArmyFuzzInputsPerLevel);
    if (world == nullptr)
        return 0;
    const std::string description = LevelDescriptionFileName(world->GetLevelFileName()).GetText();
    std::ofstream(description, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                          std::streamsize(size));
    world->SetDefaultArmyPlaced(false);
    const int32_t before = ArmyFuzzEntityCount(*world);
    cArmyFuzzHost host(*world);
    cQVEditorFunc commands(host);
    commands.OnPlaceDefaultArmy();
    if (!world->GetDefaultArmyPlaced() || !host.notAdvised)
        std::abort(); // a description read always marks the army placed and saving not advised
    // Each byte can open at most one section or entry, and none makes more than the cut of units with
    // their crews, so the input's size bounds what may appear.
    constexpr int32_t kMostPerByte = 3 * 200 * 8;
    if (ArmyFuzzEntityCount(*world) - before > int64_t(size) * kMostPerByte)
        std::abort();
    return 0;
}
