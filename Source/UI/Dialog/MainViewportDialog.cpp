/*
 * Feeds the drawing of the 3D view and the developers' keys into the world that is current at that
 * moment. The constructor hooks the camera update to the scene widget and, with the developers'
 * switch on, adds listeners to shortcut entries the screen already has. The key methods then look
 * up world, camera or pointer afresh through the small helpers at the top, so no pointer to them
 * outlives a change of level. Where a method works on a found object itself, a missing one makes
 * the key do nothing.
 */
#include "Source/UI/Dialog/MainViewportDialog.h"

#include <cstdio>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Cameras/CameraKeyframer.h"
#include "Libs/Engine/Cameras/CameraModifier.h"
#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Interface/InputRecording.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Terrain/FOWManager.h"
#include "Source/Game/Terrain/Sight.h"
#include "Source/Game/World/LevelCompanions.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/HotKeys.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/Pointer.h"
#include "Source/UI/SelectionOrders.h"

namespace
{
// Indexed by spawn number less one, so the order is tied to the key list in BindDebugShortcuts:
// "Debug4" is spawn 1 and gives ax_Rifleman, "Debug0" is spawn 7 and gives
// test_entity_mega_scout_ax.
constexpr const char* kSpawnBases[] = {
    "ax_Rifleman",  "ax_PzIIIG",    "ax_Tiger", "al_Rifleman", "al_Crusader", "al_wolverine",
    "test_entity_mega_scout_ax", "test_entity_mega_scout_al", "test_Churchill_MK2",
};

cQVWorld* ViewportWorld() { return cQVWorld::GetCurrentQVWorld(); }

// The world's own state changes only where one machine plays.
cQVWorld* ViewportWorldToChange()
{
    // No game and a multiplayer game both give null, so a caller's one null test covers them
    // together with a missing world.
    cQVGame* game = cQVGame::FindInstance();
    return game != nullptr && !game->IsMultiplayer() ? ViewportWorld() : nullptr;
}

cCameraModifier* ViewportModifier(const char* name)
{
    cQVWorld* world = ViewportWorld();
    cCameraController* camera = world != nullptr ? world->GetCameraCtrl() : nullptr;
    return camera != nullptr ? camera->FindNamed(cString(name)) : nullptr;
}

// The cast gives null both for a missing modifier and for one of another class under that name.
cCameraKeyframer* ViewportKeyframer() { return dynamic_cast<cCameraKeyframer*>(ViewportModifier("CameraKeyframer")); }

// Without an interface root, in-game interface or pointer the result is the world's origin, which
// a caller cannot tell from a real position there.
tVec3 PointedGround()
{
    cUserInterface* root = FindUserInterface();
    cIngameUI* ui = root != nullptr ? root->GetInGameUI() : nullptr;
    cPointer* pointer = ui != nullptr ? ui->GetCurrentPointer() : nullptr;
    return pointer != nullptr ? pointer->GetTargetPos() : tVec3(0.0f, 0.0f, 0.0f);
}
} // namespace

cMainViewportDialog::cMainViewportDialog(const cString& name) : cDialog(name)
{
    // Bound to the moment before the widget draws, so the camera has moved by the time the scene
    // is drawn.
    AddWidgetHandler<&cMainViewportDialog::OnSceneDraw>("MainScene", kDialogBeforeDraw);
    if (IsDeveloperSwitchOn())
        BindDebugShortcuts();
}

namespace
{
// Adds a listener to each entry of that name, not just the first; a name with no entry is passed
// over silently. make runs once per match, so no two entries share one listener object.
template <typename TMake>
void BindViewportKey(cVitrelScreen* screen, const char* name, TMake make)
{
    if (screen == nullptr)
        return;
    cVitrelShortcutTable& table = screen->GetShortcuts();
    for (int32_t i = 0; i < table.GetCount(); ++i)
        if (table.GetAt(i)->GetName() == cString(name))
            table.GetAt(i)->GetHandlers().AddListener(kDialogShortcut, cEventListener::kAnySubId, make());
}
} // namespace

void cMainViewportDialog::BindDebugShortcuts()
{
    // Set before the screen is looked at: it tells that binding was asked for, not that any
    // shortcut was found.
    m_DebugBound = true;
    using T = cMainViewportDialog;
    cVitrelScreen* screen = GetScreen();
    // The method is a template argument because the listener's function is made from it at compile
    // time. Nothing in the call's parameters lets it be deduced, hence the explicit operator()
    // below.
    const auto plain = [&]<auto Member>(const char* name) {
        BindViewportKey(screen, name, [this] { return new cEvent::cCallBackVoid(this, cEvent::Function<Member>()); });
    };
    // The number is fixed in the listener when it is made, which lets one method serve several
    // keys.
    const auto numbered = [&]<auto Member>(const char* name, uint32_t number) {
        BindViewportKey(screen, name, [this, number] {
            return new cEvent::cCallBackDWord(this, cEvent::Function<Member>(), number);
        });
    };
    plain.template operator()<&T::MissionEndDialog>("MissionEndDialog");
    numbered.template operator()<&T::ShowPathfinderMap>("Debug1", 1);
    numbered.template operator()<&T::ShowPathfinderMap>("Debug2", 2);
    numbered.template operator()<&T::ShowPathfinderMap>("Debug3", 3);
    const char* spawns[] = {"Debug4", "Debug5", "Debug6", "Debug7", "Debug8",
                            "Debug9", "Debug0", "Debug_Dot", "Debug_Slash"};
    // The 9 is the length of both this list and kSpawnBases, and the upper limit in SpawnBaseName;
    // the three change together.
    for (uint32_t i = 0; i < 9; ++i)
        numbered.template operator()<&T::SpawnTestEntity>(spawns[i], i + 1);
    plain.template operator()<&T::StartInputRecording>("StartInputRecording");
    plain.template operator()<&T::StartInputReplaying>("StartInputReplaying");
    plain.template operator()<&T::SaveInputStream>("SaveInputStream");
    plain.template operator()<&T::StartStopCameraRecord>("StartStopCameraRecord");
    plain.template operator()<&T::StartStopCameraReplay>("StartStopCameraReplay");
    plain.template operator()<&T::StartStopHDDWrite>("StartStopHDDWrite");
    plain.template operator()<&T::PlaceCameraKey>("PlaceCameraKey");
    plain.template operator()<&T::FreeCameraMode>("FreeCameraMode");
    plain.template operator()<&T::SwitchFOWOnOff>("SwitchFOWOnOff");
    plain.template operator()<&T::DamageAll>("DamageAll");
    plain.template operator()<&T::KillAll>("KillAll");
    plain.template operator()<&T::Teleport>("Teleport");
}

cString cMainViewportDialog::SpawnBaseName(uint32_t number)
{
    // The range is tested before indexing, since 0 less one would wrap round to the largest
    // unsigned value.
    return number >= 1 && number <= 9 ? cString(kSpawnBases[number - 1]) : cString();
}

void cMainViewportDialog::OnSceneDraw()
{
    cQVWorld* world = ViewportWorld();
    if (cCameraController* camera = world != nullptr ? world->GetCameraCtrl() : nullptr)
    {
        // One clock reading serves both calls, so the camera is moved and applied for the same
        // instant.
        const float now = GetTimeManager()->GetTime(kAnimLogicDomain);
        camera->Update(now);
        // The view about to be drawn takes the camera as it stands now, not as the frame began.
        camera->ApplyToCamera(now);
    }
}

void cMainViewportDialog::MissionEndDialog() { DebugMissionEndDialog(); }

void cMainViewportDialog::ShowPathfinderMap(uint32_t) {}

void cMainViewportDialog::SpawnTestEntity(uint32_t number)
{
    cQVWorld* world = ViewportWorldToChange();
    const cString baseName = SpawnBaseName(number);
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    // Each link turns to null when an earlier one is missing, so the single test of entity below
    // also covers multiplayer, an unknown number and a missing base.
    cEntityBase* base = world != nullptr && holder != nullptr && !baseName.IsEmpty() ? holder->GetBase(baseName) : nullptr;
    cEntity* entity = base != nullptr ? base->CreateEntity(false) : nullptr;
    if (entity == nullptr)
        return;
    // Identifier and position are set before EnterWorld, so the entity does not enter unnamed or
    // at a default place.
    entity->SetStringID(cWorld::MakeUniqueStringID(entity));
    entity->SetPos(PointedGround());
    entity->EnterWorld();
    // The footprint comes last because it depends on where the unit stands; entities that are not
    // units, or have no movement actor, skip it.
    if (auto* unit = dynamic_cast<cUnit*>(entity); unit != nullptr && unit->GetMovementActor() != nullptr)
        unit->GetMovementActor()->UpdateFootprint();
}

void cMainViewportDialog::SaveInputStream()
{
    cQVWorld* world = ViewportWorld();
    cQVGame* game = cQVGame::FindInstance();
    if (world == nullptr || game == nullptr)
        return;
    const cString path = ChangeExtension(world->GetLevelFileName(), "inp");
    try
    {
        WriteInputRecordFile(path, game->GetInputRecording().GetValues());
    }
    catch (cException* error)
    {
        // The text is copied into the line before the exception is deleted. Exceptions are thrown
        // as pointers here, so the handler that ends one must also delete it.
        const cString line = "Qv: the input record " + path + " could not be written: " + error->GetText() + "\n";
        delete error;
        std::fputs(line.GetText(), stderr);
    }
}

void cMainViewportDialog::StartStopCameraRecord()
{
    if (cCameraKeyframer* keys = ViewportKeyframer())
    {
        // The keyframer's own state decides the direction, so no second flag here can fall out of
        // step with it.
        if (keys->GetRecording())
            keys->StopRecording();
        else
            keys->StartRecording();
    }
}

void cMainViewportDialog::StartStopCameraReplay()
{
    if (cCameraKeyframer* keys = ViewportKeyframer())
    {
        if (keys->GetPlaying())
            keys->StopPlaying();
        else
            keys->Play();
    }
}

void cMainViewportDialog::StartStopHDDWrite()
{
    // Uses the plain lookup, not the one for changes, so capture can also be toggled in a
    // multiplayer game.
    if (cQVWorld* world = ViewportWorld())
        world->ToggleFrameCapture();
}

void cMainViewportDialog::PlaceCameraKey()
{
    // A key is added only while a recording runs; otherwise the press is ignored.
    if (cCameraKeyframer* keys = ViewportKeyframer(); keys != nullptr && keys->GetRecording())
        keys->AddKey();
}

void cMainViewportDialog::FreeCameraMode()
{
    cCameraModifier* pitch = ViewportModifier("PitchBlock");
    cCameraModifier* zoom = ViewportModifier("ZoomBlock");
    if (pitch != nullptr && zoom != nullptr)
    {
        // The pitch block decides for both, so they agree afterwards even if they differed: pitch
        // on and zoom off become both off. If either is missing, neither is touched.
        const bool on = !pitch->IsActive();
        pitch->SetActive(on);
        zoom->SetActive(on);
    }
    // The scroll block flips by its own state, independent of the other two.
    if (cCameraModifier* scroll = ViewportModifier("ScrollBlock"))
        scroll->SetActive(!scroll->IsActive());
}

void cMainViewportDialog::SwitchFOWOnOff()
{
    cQVWorld* world = ViewportWorldToChange();
    cFOWManager* fog = world != nullptr ? world->GetFOWManager() : nullptr;
    if (fog == nullptr)
        return;
    // The fog manager was reached through the world, so the world cannot be null here. The sight
    // server may be, and then the fog switches alone.
    cSightServer* sight = world->GetSightServer();
    // The fog's state alone decides, and sight is started or stopped to match it.
    if (fog->IsActive())
    {
        fog->Stop();
        if (sight != nullptr)
            sight->Stop();
    }
    else
    {
        fog->Start();
        if (sight != nullptr)
            sight->Start();
    }
}

void cMainViewportDialog::DamageAll() { DebugDamageAll(); }

void cMainViewportDialog::KillAll() { DebugKillAll(); }

void cMainViewportDialog::Teleport() { DebugTeleport(PointedGround()); }
