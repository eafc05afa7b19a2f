// The selected-unit sheet of the selection panel: shown for a single actor, filled from it and kept current
// by its messages.
#include <cmath>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelParts.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Missions/LevelNames.h"
#include "Source/Game/Missions/MaxValues.h"
#include "Source/Game/Missions/Reinforcements.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Shot.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/HPBar.h"
#include "Source/UI/InterfaceLookup.h"
#include "Source/UI/SelectionPanel.h"

namespace
{
constexpr const char* kSheetScreen = "InGameUI";
// An armour of exactly this is the mark of what cannot be hurt: no health and no armour are shown.
constexpr float kSheetInvulnerableArmour = 48.0f;
// Compared with the side from the team record. Another side, including the 0 that SheetSideOf
// gives when it finds no record, gets the "Allied" insignia.
constexpr int32_t kSheetAxisSide = 1;
// The message number listened for from both the mount point and the damage receiver class.
// BindSheetListeners pairs it with each class id.
constexpr int32_t kSheetRefreshMessage = 4;
constexpr int32_t kSheetSoldierMessage = 0;
// Rows are numbered from 1 in the widget names and from 0 in m_SheetBars. A third row would need
// its own "SU_..._3" widgets and a damage bar placed ahead of the health bars.
constexpr int32_t kSheetWeaponRows = 2;
// Indices into m_SheetBars. The damage bars have to come first, because weapon row n uses bar n -
// 1: row 1 has bar 0 and row 2 has bar 1.
enum eSheetBar : int32_t
{
    kSheetDamageBar1 = 0,
    kSheetDamageBar2 = 1,
    kSheetMaxHealthBar = 2,
    kSheetHealthBar = 3,
};

// May give null, and the callers here test for it, so a screen without some widget simply shows
// less.
cVitrelWidget* SheetWidget(const cString& name)
{
    return FindInterfaceWidget(cString(kSheetScreen), name);
}

void ShowSheetWidget(const char* name, bool shown)
{
    if (cVitrelWidget* widget = SheetWidget(cString(name)))
        widget->Show(shown);
}

// Joins a row prefix and its 1-based number: "SU_Damage_" and 2 give "SU_Damage_2".
cString SheetRowName(const char* prefix, int32_t n)
{
    cString name;
    name.Format("%s%d", prefix, int(n));
    return name;
}

void ShowRowWidget(const char* prefix, int32_t n, bool shown)
{
    if (cVitrelWidget* widget = SheetWidget(SheetRowName(prefix, n)))
        widget->Show(shown);
}

void SetSheetText(const cString& widget, const cString& text)
{
    if (SheetWidget(widget) != nullptr)
        SetWidgetText(kSheetScreen, widget.GetText(), text);
}

void SetSheetTip(const char* widget, const char* text)
{
    cVitrelWidget* found = SheetWidget(cString(widget));
    if (found != nullptr && found->GetToolTip() != nullptr)
        found->GetToolTip()->SetItemString(cString(text), true);
}

// The cast gives null both for a missing widget and for one that is no image, so either case is
// passed over.
void SetSheetPicture(const char* widget, const char* picture)
{
    if (auto* image = dynamic_cast<cVitrelImage*>(SheetWidget(cString(widget))))
        image->SetImageName(cString(picture));
}

// The weapons the sheet lists: the weapon manager's in order, without those against aircraft.
std::vector<cWeapon*> SheetWeapons(cQVEntity* entity)
{
    std::vector<cWeapon*> shown;
    auto* unit = dynamic_cast<cUnit*>(entity);
    cWeaponManager* weapons = unit != nullptr ? unit->GetWeaponManager<cWeaponManager>() : nullptr;
    // The null test sits in the loop condition, so an entity that is no unit, or a unit without a
    // weapon manager, yields an empty list.
    for (int32_t i = 0; weapons != nullptr && i < weapons->GetWeaponCount(); ++i)
    {
        cWeapon* weapon = weapons->GetWeaponAt(i);
        const cWeaponBase* base = weapon != nullptr ? weapon->GetTemplate() : nullptr;
        // Weapons without a template are dropped here, which is what lets FillUnitSheet use
        // GetTemplate() of a listed weapon without a test.
        if (base != nullptr && !base->GetAttackPlanes())
            shown.push_back(weapon);
    }
    return shown;
}

int32_t SheetSideOf(cQVEntity& entity)
{
    // An entity of team 0 is judged by the last team it had, so a vehicle left by its crew keeps
    // the insignia of that team's side.
    const int32_t team = entity.GetTeam() > 0 ? entity.GetTeam() : entity.GetLastTeam();
    cReinforcementSystem* rules = GetWorldReinforcements(cQVWorld::GetCurrentQVWorld());
    const cTeamRace* record = rules != nullptr ? rules->FindTeamRecord(team) : nullptr;
    return record != nullptr ? record->GetSide() : 0;
}

// Counts the positions that hold somebody, unlike the free or active counts used for the room
// text.
int32_t SheetOccupiedSeats(const cMountPoint& seats)
{
    int32_t occupied = 0;
    for (int32_t i = 0; i < seats.GetMountPositionCount(); ++i)
        if (const cMountPosition* seat = seats.GetMountPosition(i); seat != nullptr && seat->GetMounted())
            ++occupied;
    return occupied;
}

cString SheetNumberText(int32_t value)
{
    cString text;
    text.Format("%d", int(value));
    return text;
}

// A level index from an armour or level value: truncated, and what no int holds is no level.
int32_t SheetLevelIndex(float value)
{
    // Converting a float outside the range of int32_t is undefined, so the range is tested first.
    // The lower limit itself fits and passes; 2147483648 is one too many and gives 0, as do NaN
    // and the infinities. Within the range 3.9 becomes 3.
    if (!std::isfinite(value) || value < -2147483648.0f || value >= 2147483648.0f)
        return 0;
    return int32_t(value);
}
} // namespace

// Lays the bars out from the positions of the text widgets. The entries of m_SheetBars must
// already exist, since they are used without a test. FillUnitSheet later keeps the x set here and
// changes only y and height of the health bars.
void cSelectionPanel::PlaceSheetBars()
{
    // The health bars stand beside the health text, each damage bar beside its damage.
    if (cVitrelWidget* health = SheetWidget(cString("SU_HP")))
    {
        // Kept as the base line from which FillUnitSheet works out the bar's y for each category.
        // With the text at left 100 and 60 wide, both bars start at x 166.
        m_SheetBarY = int32_t(health->GetTop());
        for (int32_t bar : {kSheetMaxHealthBar, kSheetHealthBar})
            m_SheetBars[bar]->SetPosition(health->GetLeft() + health->GetWidth() + 6.0f, float(m_SheetBarY));
    }
    for (int32_t n = 1; n <= kSheetWeaponRows; ++n)
        if (cVitrelWidget* damage = SheetWidget(SheetRowName("SU_Damage_", n)))
            m_SheetBars[n - 1]->SetPosition(damage->GetLeft() + damage->GetWidth() + 6.0f, damage->GetTop() + 4.0f);
    // The two health bars lie on the same spot with the same scale: dark grey carries the maximum
    // and green the current hit points.
    m_SheetBars[kSheetMaxHealthBar]->SetColour(0xFF404040u, true);
    m_SheetBars[kSheetHealthBar]->SetColour(0xFF00C000u, true);
    for (cHPBar2d* bar : m_SheetBars)
        bar->SetDirection(cHPBar2d::kFromLeft);
}

// Switches the sheet as a whole. Showing a sheet that is already shown returns at once, so it
// neither recounts the weapon rows nor moves the listeners to another entity; ShowSheetRows does
// both.
void cSelectionPanel::ShowUnitSheet(bool show)
{
    if (show == m_SheetShown)
        return;
    m_SheetShown = show;
    ShowSheetWidget("SU_Name", show);
    // These four are only hidden here. Whether they appear depends on the vehicle's level and lost
    // parts, which FillUnitSheet finds out.
    if (!show)
        for (const char* name : {"SU_Level1", "SU_Level2", "SU_Turret", "SU_Caterpillar"})
            ShowSheetWidget(name, false);
    // Shown for the moment without regard to the entity; FillUnitSheet then hides those that do
    // not apply, such as the room texts of an actor without seats.
    for (const char* name : {"SU_HPLabel", "SU_HP", "SU_ArmorLabel", "SU_Armor", "SU_FreeRoomLabel", "SU_FreeRoom",
                             "SU_FiringPositionLabel", "SU_FiringPosition"})
        ShowSheetWidget(name, show);
    // With the sheet gone no health or weapon row counts as shown; the next fill sets both anew.
    if (!show)
    {
        m_SheetHealthShown = false;
        m_SheetWeaponsShown = 0;
    }
    ShowSheetRows(show);
}

// Shows as many weapon rows as the entity has listed weapons, at most two, and ties the refresh
// listeners to that entity. One weapon shows row 1 whole and hides row 2; three weapons show both
// rows and leave the third out.
void cSelectionPanel::ShowSheetRows(bool show)
{
    // When hiding, the entity stays null, so the weapon count is 0 and the call at the end just
    // removes the listeners.
    cQVEntity* entity = show ? SheetEntity() : nullptr;
    const int32_t weapons = entity != nullptr ? int32_t(SheetWeapons(entity).size()) : 0;
    const bool noWeaponVehicle = entity != nullptr && dynamic_cast<cVehicle*>(entity) != nullptr && weapons == 0;
    for (int32_t n = 1; n <= kSheetWeaponRows; ++n)
    {
        const bool row = show && n <= weapons;
        for (const char* prefix : {"SU_LevelLabel_", "SU_Level_", "SU_DamageLabel_", "SU_Damage_"})
            ShowRowWidget(prefix, n, row);
        // A vehicle without a listed weapon still shows the name line of row 1, where
        // FillUnitSheet has put the "no weapon" text. Other entities without weapons show no row.
        ShowRowWidget("SU_Name_", n, row || (n == 1 && show && noWeaponVehicle));
    }
    BindSheetListeners(entity);
}

void cSelectionPanel::BindSheetListeners(cQVEntity* entity)
{
    // Removed before anything is added, so repeated calls do not pile up listeners and the former
    // entity no longer refreshes the sheet.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSelectionPanel::OnSheetRefresh>());
    if (entity == nullptr)
        return;
    // Pairs of class id and message number. The sender is the entity in all three; the pair tells
    // which kind of its messages is meant.
    const int32_t types[][2] = {
        {int32_t(cSoldier::GetClassDescriptor()->GetClassId()), kSheetSoldierMessage},
        {int32_t(cMountPoint::GetClassDescriptor()->GetClassId()), kSheetRefreshMessage},
        {int32_t(cDRSimple::GetClassDescriptor()->GetClassId()), kSheetRefreshMessage},
    };
    for (const auto& type : types)
        GetMessageManager()->AddListener(cMessageListener::Make<&cSelectionPanel::OnSheetRefresh>(
            this, cMessageListener::kFilterSenderAndType, entity, type[0], type[1]));
}

// The message says only that something changed: the sheet is read afresh from the entity. It is
// still the same entity, so the bar scales are left alone.
void cSelectionPanel::OnSheetRefresh(cRoutedMessage*)
{
    FillUnitSheet(false);
}

// Brings texts, bars and visibility in line with the entity's present state. The bar maxima depend
// on the entity's category and are set only with firstFill, so the first fill for a new entity
// must pass true.
void cSelectionPanel::FillUnitSheet(bool firstFill)
{
    if (!m_SheetShown)
        return;
    cQVEntity* entity = SheetEntity();
    // The entity died since the rebuild: the sheet keeps what it showed.
    if (entity == nullptr)
        return;
    auto* base = dynamic_cast<cQVEntityBase*>(entity->GetEntityBase());
    const cMaxValues& scales = GetMaxValues();
    const int32_t category = base != nullptr ? base->GetCategory() : kCategoryOther;
    // The three shapes share one centre line, 5.5 below m_SheetBarY: 2 + 7/2 here, 4 + 3/2 for the
    // soldier scale and 0 + 11/2 for buildings. Change y and height together to keep it.
    float y = float(m_SheetBarY) + 2.0f;
    float height = 7.0f;
    float healthScale = scales.VehicleHP;
    if (category == 30 || category == 40 || category == kCategoryHero)
    {
        y = float(m_SheetBarY) + 4.0f;
        height = 3.0f;
        healthScale = scales.SoldierHP;
    }
    else if (category == kCategoryBuilding)
    {
        y = float(m_SheetBarY);
        height = 11.0f;
        healthScale = scales.BuildingHP;
    }
    // The scale is cut to a whole number: 150.7 becomes 150.
    healthScale = std::trunc(healthScale);
    for (int32_t bar : {kSheetMaxHealthBar, kSheetHealthBar})
    {
        m_SheetBars[bar]->SetPosition(m_SheetBars[bar]->GetPosition().x, y);
        m_SheetBars[bar]->SetSize(m_SheetBars[bar]->GetWidth(), height);
    }
    if (firstFill)
    {
        m_SheetBars[kSheetDamageBar1]->SetMax(scales.Damage);
        m_SheetBars[kSheetDamageBar2]->SetMax(scales.Damage);
        m_SheetBars[kSheetMaxHealthBar]->SetMax(healthScale);
        m_SheetBars[kSheetHealthBar]->SetMax(healthScale);
    }

    // Level insignia of a vehicle, and its level's damage factor.
    ShowSheetWidget("SU_Level1", false);
    // Both insignia go off first, so an entity that is no vehicle, or one whose level is neither 1
    // nor 2, ends up with none.
    ShowSheetWidget("SU_Level2", false);
    auto* vehicle = dynamic_cast<cVehicle*>(entity);
    const cLevelModifier* modifier = nullptr;
    if (vehicle != nullptr)
    {
        const char* picture = SheetSideOf(*entity) == kSheetAxisSide ? "Axis" : "Allied";
        const int32_t level = vehicle->GetLevel();
        // Level 1 shows the first insignia, level 2 shows both.
        if (level == 1 || level == 2)
        {
            SetSheetPicture("SU_Level1", picture);
            ShowSheetWidget("SU_Level1", true);
        }
        if (level == 2)
        {
            SetSheetPicture("SU_Level2", picture);
            ShowSheetWidget("SU_Level2", true);
        }
        modifier = vehicle->GetLevelModifier();
    }

    const cString name = base != nullptr ? base->GetName() : cString();
    SetSheetText(cString("SU_Name"), name == "Unnamed" ? cString() : name);
    // Written before the weapon loop, because the first listed weapon overwrites it. After the
    // loop it would replace that weapon's name.
    SetSheetText(cString("SU_Name_1"), cString("#iNOWEAPON#"));

    cLevelNames& levels = cLevelNames::Get();
    const std::vector<cWeapon*> weapons = SheetWeapons(entity);
    m_SheetWeaponsShown = 0;
    for (size_t i = 0; i < weapons.size() && m_SheetWeaponsShown < kSheetWeaponRows; ++i)
    {
        // Counted up first, so n is the 1-based row and m_SheetWeaponsShown ends as the number of
        // rows filled.
        const int32_t n = ++m_SheetWeaponsShown;
        const cWeaponBase* weapon = weapons[i]->GetTemplate();
        SetSheetText(SheetRowName("SU_Name_", n), weapon->GetName());
        // A weapon without a shot or without damage is still listed, with level 0 and damage 0.
        const cPointDamage* damage = weapon->GetShotBase() != nullptr ? weapon->GetShotBase()->GetDamage() : nullptr;
        SetSheetText(SheetRowName("SU_Level_", n),
                     levels.GetWeaponLevelName(damage != nullptr ? damage->GetPointLevel() : 0));
        // The level of the vehicle scales the damage: 40 with a factor of 1.25 shows 50. Without a
        // modifier the factor is 1.
        const float value = (damage != nullptr ? damage->GetPointMaxRangeHP() : 0.0f) *
                            (modifier != nullptr ? modifier->GetPointDamageHP() : 1.0f);
        m_SheetBars[n - 1]->SetValue(value);
        cString text;
        // The text is rounded while the bar keeps the fraction: 12.6 reads "13".
        text.Format("%.0f", double(value));
        SetSheetText(SheetRowName("SU_Damage_", n), text);
    }

    auto* damageable = dynamic_cast<cDamageableEntity*>(entity);
    auto* actor = dynamic_cast<cActorEntity*>(entity);
    cDRSimple* receiver = damageable != nullptr ? damageable->GetDamageReceiver() : nullptr;
    cDRSimpleBase* receiverBase = damageable != nullptr ? damageable->GetDamageReceiverBase() : nullptr;
    cDRVehicleBase* vehicleBase = actor != nullptr ? actor->GetVehicleDamageReceiverBase<cDRVehicleBase>() : nullptr;
    // Health and armour are both hidden if the receiver is invulnerable or the armour equals the
    // mark. For a vehicle receiver just side 0 is compared, and the plain armour level is not
    // consulted.
    bool hidden = receiver != nullptr && receiver->GetInvulnerable();
    if (!hidden && vehicleBase != nullptr)
        hidden = vehicleBase->GetSideLevel(0) == kSheetInvulnerableArmour;
    else if (!hidden && receiverBase != nullptr)
        hidden = receiverBase->GetArmourLevel() == kSheetInvulnerableArmour;
    if (hidden)
    {
        ShowSheetWidget("SU_HP", false);
        ShowSheetWidget("SU_HPLabel", false);
        m_SheetHealthShown = false;
    }
    else if (damageable != nullptr && (receiver != nullptr || receiverBase != nullptr))
    {
        const float current = damageable->GetHitPoints();
        const float maximum = damageable->GetMaxHitPoints();
        m_SheetBars[kSheetMaxHealthBar]->SetValue(maximum);
        m_SheetBars[kSheetHealthBar]->SetValue(current);
        // Cut down rather than rounded, and at least 1: 57.9 of 100 reads "57/100", and 0.4 reads
        // "1/100" instead of 0. The bar gets the exact value.
        const int32_t whole = SheetLevelIndex(current);
        cString text;
        text.Format("%d/%.0f", int(whole < 1 ? 1 : whole), double(maximum));
        SetSheetText(cString("SU_HP"), text);
        ShowSheetWidget("SU_HP", true);
        ShowSheetWidget("SU_HPLabel", true);
        m_SheetHealthShown = true;
    }

    ShowSheetWidget("SU_Turret", false);
    ShowSheetWidget("SU_Caterpillar", false);
    bool armourShown = false;
    if (!hidden && vehicleBase != nullptr)
    {
        cString text;
        // The names of the three side levels in the order 0, 1, 2, parted by slashes.
        text.Format("%s/%s/%s", levels.GetArmorLevelName(SheetLevelIndex(vehicleBase->GetSideLevel(0))).GetText(),
                    levels.GetArmorLevelName(SheetLevelIndex(vehicleBase->GetSideLevel(1))).GetText(),
                    levels.GetArmorLevelName(SheetLevelIndex(vehicleBase->GetSideLevel(2))).GetText());
        SetSheetText(cString("SU_Armor"), text);
        SetSheetTip("SU_Armor", "#iARMOR_TOOLTIP#");
        armourShown = true;
        // The actor needs no test here: vehicleBase was read through it and is not null.
        cDRVehicle* parts = actor->GetVehicleDamageReceiver<cDRVehicle>();
        if (vehicle != nullptr && parts != nullptr)
        {
            // The template tells whether the vehicle has the part at all, the receiver how much is
            // left. The mark appears once nothing is left.
            if (vehicleBase->GetHasCaterpillar() && parts->GetCaterpillarPercent() <= 0.0f)
                ShowSheetWidget("SU_Caterpillar", true);
            if (vehicleBase->GetHasTurret() && parts->GetTurretPercent() <= 0.0f)
                ShowSheetWidget("SU_Turret", true);
        }
    }
    else if (!hidden && receiverBase != nullptr)
    {
        SetSheetText(cString("SU_Armor"), levels.GetArmorLevelName(SheetLevelIndex(receiverBase->GetArmourLevel())));
        // Clears the tip that a vehicle shown earlier left on the same widget.
        SetSheetTip("SU_Armor", "");
        armourShown = true;
    }
    ShowSheetWidget("SU_ArmorLabel", armourShown);
    ShowSheetWidget("SU_Armor", armourShown);

    cMountPoint* seats = actor != nullptr ? actor->GetMountPoint<cMountPoint>() : nullptr;
    // For team 0 the active positions are counted, for other teams the free ones.
    if (seats != nullptr)
        SetSheetText(cString("SU_FreeRoom"), SheetNumberText(entity->GetTeam() != 0 ? seats->CountFreePositions()
                                                                                    : seats->CountActivePositions()));
    ShowSheetWidget("SU_FreeRoomLabel", seats != nullptr);
    ShowSheetWidget("SU_FreeRoom", seats != nullptr);
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    const int32_t team = entity->GetTeam();
    // The number of occupied firing positions is given only for the player's own entities and
    // those of team 0, so the sheet does not tell how strongly another team holds a building.
    const bool ownOrNobodys = team == 0 || (world != nullptr && team == world->GetPlayerTeam());
    // Buildings and vehicles that report themselves static have the firing position line; other
    // vehicles show just their free room.
    const bool holdsFirers = dynamic_cast<cBuilding*>(entity) != nullptr || (vehicle != nullptr && vehicle->IsStatic());
    const bool firing = seats != nullptr && ownOrNobodys && holdsFirers;
    if (firing)
        SetSheetText(cString("SU_FiringPosition"), SheetNumberText(SheetOccupiedSeats(*seats)));
    ShowSheetWidget("SU_FiringPositionLabel", firing);
    ShowSheetWidget("SU_FiringPosition", firing);
}
