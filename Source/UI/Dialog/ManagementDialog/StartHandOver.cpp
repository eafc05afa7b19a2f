// The army screen's end: Start checks the army and hands it to the game mode, which begins the mission;
// Back returns to the briefing.
#include <algorithm>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Interface/VitrelCheckBox.h"
#include "Libs/Net/MPApi.h"
#include "Libs/Objects/BoxedValue.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/StartLocation.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/KnownUnits.h"
#include "Source/Game/Missions/Management.h"
#include "Source/Game/Missions/SurvivorUnit.h"
#include "Source/Game/Multiplayer/ClientInfo.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"

namespace
{
// Turns the army arranged on the screen into the data the next stage needs. RecordLastArmy stores
// a snapshot in the game mode, CheckArmy refuses an army that cannot start, and OnStart then
// branches on whether a game mode exists. With one, the units are placed in the level and play
// begins; without one, the army is written into the local client's info and the setup screen takes
// over. Names, levels and crews are read from the live units, so each hand-over runs before the
// world or the groups are torn down.
const cMountPointBase* StartSeatsOf(const cEntityBase* base)
{
    return base != nullptr ? static_cast<const cMountPointBase*>(base->FindComponentBase(cMountPointBase::GetClassDescriptor()))
                           : nullptr;
}

// Only vehicles carry a level here; any other unit, and a null one, counts as level 0.
int32_t StartLevelOf(const cEntity* unit)
{
    auto* vehicle = dynamic_cast<const cVehicle*>(unit);
    return vehicle != nullptr ? vehicle->GetLevel() : 0;
}

// The record of an army unit with its seated crew (each at level 0).
cGameMode::cSurvivorUnit* StartRecordOf(cEntity* unit)
{
    // The record is allocated here and passes to the caller; RecordLastArmy gives it straight to
    // the game mode.
    auto* record = new cGameMode::cSurvivorUnit;
    record->SetBase(unit->GetEntityBaseName());
    record->SetLevel(StartLevelOf(unit));
    // A unit without a mount component yields a record with no crew. Seats whose soldier reference
    // no longer resolves to an entity are skipped.
    if (cMountPoint* seats = FindEntityComponent<cMountPoint>(unit))
        for (int32_t i = 0; i < seats->GetMountedCount(); ++i)
            if (auto* seated = dynamic_cast<cEntity*>(seats->GetMountedRecord(i)->GetSoldierRef().Get()))
            {
                auto* crew = new cGameMode::cSurvivorUnit;
                crew->SetBase(seated->GetEntityBaseName());
                record->InsertMountedUnit(crew, -1);
            }
    return record;
}
} // namespace

// Replaces the mode's stored army with the present one. The old list is cleared first, so repeated
// calls do not pile up copies. Without a game mode there is nowhere to store it and nothing
// happens.
void cManagementDialog::RecordLastArmy()
{
    cGameMode* mode = GetCurrentGameMode();
    if (mode == nullptr)
        return;
    mode->ClearLastManagementUnits();
    for (cEntity* unit : GetArmy())
        mode->InsertLastManagementUnit(StartRecordOf(unit), -1);
}

// Returns true when at least one ordinary unit is present and no ordinary vehicle with room for a
// crew stands empty. It is more than a test: on failure it shows a message, and for an empty
// vehicle it also moves the focus.
bool cManagementDialog::CheckArmy()
{
    int32_t ordinary = 0;
    int32_t support = 0;
    for (cEntity* unit : GetArmy())
    {
        auto* management = static_cast<cManagementBase*>(
            unit->GetEntityBase() != nullptr ? unit->GetEntityBase()->FindComponentBase(cManagementBase::GetClassDescriptor()) : nullptr);
        // Support units are only counted; the crew check below is skipped for them. A unit without
        // a management component is treated as ordinary.
        if (management != nullptr && management->GetType() != kManagementNormal)
        {
            ++support;
            continue;
        }
        ++ordinary;
        cMountPoint* seats = FindEntityComponent<cMountPoint>(unit);
        const cMountPointBase* seatsBase = StartSeatsOf(unit->GetEntityBase());
        // One seated soldier is enough to pass. The first empty vehicle ends the check, so several
        // of them are reported one at a time, on successive attempts.
        if (seats != nullptr && seatsBase != nullptr && seatsBase->GetRoom() != 0 && seats->GetMountedCount() == 0)
        {
            // The empty vehicle is shown with its crew page, so the player sees what is missing.
            m_FocusedTemplate = unit->GetEntityBase();
            m_FocusedLevel = StartLevelOf(unit);
            m_FocusedUnit = unit;
            ShowUnitCard(m_FocusedTemplate, m_FocusedLevel, m_FocusedUnit, true);
            HideCardPages();
            ShowMountedPage(m_CardTemplate, m_CardUnit);
            ShowMessage("#iEMPTY_UNIT#");
            return false;
        }
    }
    if (ordinary > 0)
        return true;
    // Reached with no ordinary unit: two support units and nothing else give the reinforcement
    // message, an empty army gives the other.
    ShowMessage(support > 0 ? "#iONLY_REINFORCEMENT#" : "#iNO_UNITS#");
    return false;
}

void cManagementDialog::OnStart()
{
    HideScreen("LoadingScreen");
    // Recorded before the check, so the stored army is up to date even when CheckArmy refuses the
    // start.
    RecordLastArmy();
    cGameMode* mode = GetCurrentGameMode();
    const bool dororizire = mode != nullptr && mode->GetDororizire();
    // CheckArmy stands last because it shows messages and shifts the focus; an automatic start or
    // a set dororizire flag must not trigger it.
    if (!m_AutoStart && !dororizire && !CheckArmy())
        return;
    if (cVitrelScreen* screen = GetScreen())
        screen->DeactivateScreen();
    ShowScreen("BlankScreen");
    HideScreen("BlankScreen");
    if (mode != nullptr)
        HandOverSinglePlayer(dororizire);
    else
    {
        // Must come before DestroyWorld, because the army is read from the live units.
        HandOverMultiplayer();
        CopyChatRecipients();
        ShowScreen("GameSetupDialog");
        if (cQVGame* game = cQVGame::FindInstance())
            game->DestroyWorld();
    }
    CleanUpAfterStart();
}

// Expects a game mode; OnStart calls it only when there is one. With dororizire set, the known
// units and the leftover experienced units are not passed on, but the army is still placed and
// play still starts.
void cManagementDialog::HandOverSinglePlayer(bool dororizire)
{
    cGameMode* mode = GetCurrentGameMode();
    if (!dororizire)
    {
        if (cKnownUnits* known = mode->GetKnownUnits())
            for (int32_t i = 0; i < m_NewUnitNames.GetCount(); ++i)
                known->InsertUnit(new cStringo(m_NewUnitNames[i]), -1);
        // Emptied once handed over, so a later start does not insert the same names again.
        m_NewUnitNames.SetCount(0);
        cEntityBase* soldier = GetDefaultSoldierTemplate();
        for (const auto& record : m_Pool)
            for (int32_t level = 1; level <= 2; ++level)
                for (int32_t n = 0; n < record->Counts[level]; ++n)
                {
                    auto* left = new cGameMode::cSurvivorUnit;
                    left->SetBase(record->Template->GetStringID());
                    left->SetLevel(level);
                    const cMountPointBase* seats = StartSeatsOf(record->Template);
                    // Pool units have no live crew to read, so a full one is made up from default
                    // soldiers: one driver and two crew members give three seated records. Without
                    // a default soldier template the unit is recorded with no crew.
                    const int32_t crew = seats != nullptr ? seats->GetNDrivers() + seats->GetNCrewMembers() : 0;
                    for (int32_t c = 0; soldier != nullptr && c < crew; ++c)
                    {
                        auto* seated = new cGameMode::cSurvivorUnit;
                        seated->SetBase(soldier->GetStringID());
                        left->InsertMountedUnit(seated, -1);
                    }
                    mode->InsertRemainingXPUnit(left, -1);
                }
    }
    tArray<cEntity*> army(1);
    for (cEntity* unit : GetArmy())
        army.Add(unit);
    cStartLocation::PlaceEntities(army);
    // The level's own default army is this screen's now: the start of play must not place it again.
    cQVGame* game = cQVGame::FindInstance();
    if (auto* world = dynamic_cast<cQVWorld*>(game != nullptr ? game->GetWorld() : nullptr))
        world->SetDefaultArmyPlaced(true);
    mode->SetMP(m_CurrentMP);
    // Comes last: the army is placed, the default army flag is set and the remaining points are
    // stored before play begins.
    mode->StartPlay();
}

// Gives 0 or 1 for a client that has chosen a side. No network interface, no client info or any
// other side value gives kSideUndefined.
int32_t cManagementDialog::MultiplayerSide()
{
    cMPApi* api = cMPApi::FindInstance();
    cQVClientInfo own;
    if (api == nullptr || !api->GetClientInfo(uint8_t(api->GetLocalClientId()), own))
        return kSideUndefined;
    return own.GetSide() == 0 || own.GetSide() == 1 ? own.GetSide() : kSideUndefined;
}

void cManagementDialog::HandOverMultiplayer()
{
    cMPApi* api = cMPApi::FindInstance();
    if (api == nullptr)
        return;
    auto* own = new cQVClientInfo;
    api->GetClientInfo(uint8_t(api->GetLocalClientId()), *own);
    // The info starts from the client's current data, so the army it already holds is emptied
    // before the present one is added.
    own->ClearArmy();
    for (cEntity* unit : GetArmy())
    {
        auto* bought = new cQVClientInfo::cUnit;
        bought->SetBase(unit->GetEntityBaseName());
        bought->SetLevel(StartLevelOf(unit));
        if (cMountPoint* seats = FindEntityComponent<cMountPoint>(unit))
            for (int32_t i = 0; i < seats->GetMountedCount(); ++i)
                if (auto* seated = dynamic_cast<cEntity*>(seats->GetMountedRecord(i)->GetSoldierRef().Get()))
                {
                    auto* rider = new cQVClientInfo::cUnit;
                    rider->SetBase(seated->GetEntityBaseName());
                    bought->InsertMounted(rider, -1);
                }
        own->InsertArmyUnit(bought, -1);
    }
    api->SetLocalClientInfo(own);
    // Released only after the interface has been given the object; own must not be used past this
    // point.
    own->Release();
}

void cManagementDialog::CleanUpAfterStart()
{
    m_Shown.clear();
    m_Pool.clear();
    DeleteGroups();
    // The focus and card pointers are cleared along with the groups, so later code does not reach
    // a unit through them.
    m_FocusedTemplate = nullptr;
    m_FocusedUnit = nullptr;
    m_CardUnit = nullptr;
    if (cVitrelScreen* screen = GetScreen())
        screen->ReleaseWidgetResources();
}

// Carries the choice between team and everyone over to the setup screen, matching the radio
// buttons by widget name. A button missing on either screen is skipped, so both screens must keep
// the same names.
void cManagementDialog::CopyChatRecipients()
{
    cVitrelScreen* setup = FindScreen("GameSetupDialog");
    for (const char* name : {"MessagesToTeamMates", "MessagesToAll"})
    {
        auto* own = dynamic_cast<cVitrelRadioButton*>(GetScreen() != nullptr ? GetScreen()->FindWidget(cString(name)) : nullptr);
        auto* theirs = dynamic_cast<cVitrelRadioButton*>(setup != nullptr ? setup->FindWidget(cString(name)) : nullptr);
        if (own != nullptr && theirs != nullptr)
            theirs->SetChecked(own->IsChecked());
    }
}

// Leaves without CheckArmy, so an unfinished army is accepted. In a mission it is recorded before
// the briefing opens; in multiplayer it is not written to the client info, and the world is
// destroyed.
void cManagementDialog::OnBack()
{
    if (cVitrelScreen* screen = GetScreen())
        screen->DeactivateScreen();
    ShowScreen("BlankScreen");
    HideScreen("BlankScreen");
    if (GetCurrentGameMode() != nullptr)
    {
        RecordLastArmy();
        ShowScreen("Briefing");
        return;
    }
    CopyChatRecipients();
    ShowScreen("GameSetupDialog");
    if (cQVGame* game = cQVGame::FindInstance())
        game->DestroyWorld();
}

void cManagementDialog::CloseForSetup()
{
    if (cVitrelScreen* screen = GetScreen())
        screen->DeactivateScreen();
    HideScreen("MultiTransferWindow");
    if (cQVGame* game = cQVGame::FindInstance())
        game->DestroyWorld();
    DeleteGroups();
}
