// The reading of a save slot: the first byte of an input says which of the slot's files the rest is (0 the
// description, 1 the game mode, 2 the level, 3 the description of a slot that holds a game file), which goes
// through the checks a load makes before anything is made: the scan of the descriptions, the game mode's
// reading into a new mode, the level tree's check, the sums of the description's "Files" list. A
// refusal must come as the program's own exception and leave no game mode behind. A level that passes its
// check is then loaded as the game loads a slot: into a new world over a running engine.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Libs/Engine/fuzz/EngineFuzzSupport.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/ExitList.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/SaveGames.h"
#include "Source/Game/Game/SavedSelection.h"
#include "Source/UI/Tick.h"
#include "TestSupport/FuzzSupport.h"

// A campaign's state with a value, a nested object and a list.
class cFuzzCampaign : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cFuzzCampaign)
    ~cFuzzCampaign() override
    {
        delete m_Next;
    }
    int32_t GetStage() const { return m_Stage; }
    virtual void SetStage(int32_t stage) { m_Stage = stage; }
    cObject* GetNext() const { return m_Next; }
    virtual void SetNext(cObject* next)
    {
        if (next == m_Next)
            return;
        delete m_Next;
        m_Next = next;
    }
    static void DescribeClass(cClassDescriptor& d)
    {
        d.AddProperty(cProperty::InitInt<&cFuzzCampaign::GetStage, &cFuzzCampaign::SetStage>("Stage"));
        d.AddProperty(cProperty::InitObjectPtr<&cFuzzCampaign::GetNext, &cFuzzCampaign::SetNext>("Next"));
    }

private:
    int32_t m_Stage = 0;
    cObject* m_Next = nullptr;
};
QV_DEFINE_DESCRIPTOR(cFuzzCampaign, cObject, Creatable, &cFuzzCampaign::DescribeClass)

namespace
{
class cFuzzMode : public cGameModeSeam
{
public:
    cFuzzCampaign state;
};

class cFuzzModes : public cSaveGameModes
{
public:
    cObject* GetSavedObject(cGameModeSeam* mode) override
    {
        auto* fuzz = dynamic_cast<cFuzzMode*>(mode);
        return fuzz != nullptr ? &fuzz->state : nullptr;
    }
    cGameModeSeam* CreateMode(const cString& sectionName) override
    {
        return sectionName.Left(8) == "Campaign" ? new cFuzzMode() : nullptr;
    }
};

cFuzzModes g_Modes;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The engine's lists run through its sound sets, past the game library's.
    QvFuzz::RegisterEngineLists();
    cFuzzCampaign::GetClassDescriptor();
    // The interface registers the saved selection's records in the program.
    cSavedSelections::GetClassDescriptor();
    cSavedSelection::GetClassDescriptor();
    // The level's minimap ticks, of the interface's list in the program.
    cTick::GetClassDescriptor();
    std::filesystem::current_path(QvFuzz::Folder());
    std::filesystem::create_directories("Save");
    SetSaveGameModes(&g_Modes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kFiles[] = {"Save/Save01.desc", "Save/Save01.game", "Save/Save01.save", "Save/Save01.desc"};
    // The slot's game file that the "Files" seeds sum (FNV-1a 5fb3576d).
    static const char kSlotGame[] = "[Campaign : cFuzzCampaign]\n{\n\tStage = 2\n}\n";
    const uint8_t which = data[0] % 4;
    if (QvFuzz::WriteInput(kFiles[which], data + 1, size - 1).empty())
        return 0;
    if (which == 3 && QvFuzz::WriteInput("Save/Save01.game", reinterpret_cast<const uint8_t*>(kSlotGame),
                                         sizeof(kSlotGame) - 1)
                          .empty())
        return 0;
    QvFuzz::ReadTolerating([&] {
        if (which == 3)
        {
            cQVGame* game = cQVGame::GetInstance();
            QvFuzz::cEngineSession session(QV_FUZZ_DATA_DIR "/EntityBases/");
            game->LoadGame("Save/Save01.desc");
            game->DestroyWorld();
            return;
        }
        if (which == 0)
        {
            const tArray<sSaveRecord> records = ScanSaveGames();
            if (records.GetCount() > 1)
                std::abort();
            return;
        }
        cInfFile file{cString(kFiles[which])};
        if (which == 1)
        {
            std::unique_ptr<cGameModeSeam>(ReadSavedGameMode(file));
            return;
        }
        CheckSavedLevelTree(file);
        // The program's game is the one the engine session sets up.
        cQVGame* game = cQVGame::GetInstance();
        QvFuzz::cEngineSession session(QV_FUZZ_DATA_DIR "/EntityBases/");
        game->LoadGame("Save/Save01.desc");
        game->DestroyWorld();
    });
    std::filesystem::remove(kFiles[which]);
    if (which == 3)
        std::filesystem::remove("Save/Save01.game");
    RunAtExitFunctions();
    return 0;
}
