/*
 * Connects the level's life to the in-game interface through hooks, a level service and a marker
 * loader that are registered in one install call. The hooks look the interface up afresh each time
 * they need it, so they do nothing while no game or interface exists. The range manager lives
 * inside a level service, and GetLevelRangeManager reaches it through the current world.
 */
#include "Source/UI/InterfaceWorldHooks.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldSeams.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/Range.h"
#include "Source/UI/SelectionManager.h"

namespace
{
tIngameUIOf g_IngameUIOf = nullptr;

// The running game's in-game interface, or null (none yet, or no game).
cIngameUI* FindIngameUI()
{
    cQVGame* game = cQVGame::FindInstance();
    cObject* userInterface = game != nullptr ? game->GetUserInterface() : nullptr;
    // The interface object may itself be the in-game interface; the registered finder is asked
    // only when this cast fails.
    if (auto* ui = dynamic_cast<cIngameUI*>(userInterface))
        return ui;
    return userInterface != nullptr && g_IngameUIOf != nullptr ? g_IngameUIOf(userInterface) : nullptr;
}

class cRangeManagerService final : public cLevelService
{
public:
    explicit cRangeManagerService(const char* name) : cLevelService(name) {}
    void Update() override { Manager.Update(); }
    void ClearMarkers() override { Manager.Clear(); }
    cRangeManager Manager;
};

cLevelService* MakeRangeManagerService(const char* name) { return new cRangeManagerService(name); }

class cInterfaceWorldHooks final : public cWorldInterfaceHooks
{
public:
    void ResetForLevel() override
    {
        if (cIngameUI* ui = FindIngameUI())
            ui->ResetSelection();
    }
    void ClearSelection() override
    {
        if (cIngameUI* ui = FindIngameUI())
            ui->GetSelectionManager()->ClearSelection();
    }
    void UpdateMarker(const char* name) override
    {
        // An icon is updated and any other marker is drawn. An unknown name gives null, fails the
        // cast as well and is skipped.
        cRange* range = FindGameMarker(name);
        if (auto* icon = dynamic_cast<cCmdIcon*>(range))
            icon->Update();
        else if (range != nullptr)
            range->Draw();
    }
    cObject* GetSavedSelection() override
    {
        cIngameUI* ui = FindIngameUI();
        if (ui == nullptr)
            return nullptr;
        // PrepareSave has to run before the records are handed out. The result points into the
        // selection manager, which keeps ownership, so it must not outlive that manager.
        ui->GetSelectionManager()->PrepareSave();
        return &ui->GetSelectionManager()->GetSaveRecords();
    }
    void RestoreSavedSelection(cObject& records) override
    {
        cIngameUI* ui = FindIngameUI();
        // Records of another class fail the cast and leave the selection as it is.
        auto* saved = dynamic_cast<cSelectionManager::cSelectonsForSave*>(&records);
        if (ui != nullptr && saved != nullptr)
            ui->GetSelectionManager()->RestoreSelectionsFrom(*saved);
    }
};

cInterfaceWorldHooks g_InterfaceWorldHooks;
} // namespace

cRangeManager* GetLevelRangeManager()
{
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    // The result is null without a world, and also when the world's service was not made by
    // MakeRangeManagerService.
    auto* service = world != nullptr ? dynamic_cast<cRangeManagerService*>(world->GetRangeManager()) : nullptr;
    return service != nullptr ? &service->Manager : nullptr;
}

void SetIngameUIOf(tIngameUIOf finder) { g_IngameUIOf = finder; }

void InstallInterfaceWorldHooks()
{
    // The hooks are registered by address, which is why the object is a global and not a local of
    // this function.
    SetWorldInterfaceHooks(&g_InterfaceWorldHooks);
    SetLevelServiceMaker("RangeManager", &MakeRangeManagerService);
    SetGameMarkersLoader(&LoadGameMarkers);
    SetSelectionMessageClassId(int32_t(cSelectionManager::GetClassDescriptor()->GetClassId()));
}
