// The army screen's card of the focused unit: picture, name, flag, cost, crew seats and the stats page with
// its seven bars.
#include <algorithm>
#include <cmath>

#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Interface/TextServer.h"
#include "Libs/Interface/VitrelButton.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Game/NationalityTable.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/Management.h"
#include "Source/Game/Missions/Medals.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Shot.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/Missions/MaxValues.h"
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"
#include "Source/UI/HPBar.h"

namespace
{
// The sweep in DrawStatBars uses 0.002 per millisecond, which is 1/500, so that factor has to
// change together with this value.
constexpr int32_t kCardFadeMs = 500;
// A white tint whose top byte is the alpha: 0x80 is 128 of 255, so the flag keeps its own colours.
constexpr uint32_t kCardForeignFlag = 0x80FFFFFFu;

// The static_cast is unchecked: it relies on the lookup by T's own class descriptor returning a T.
// A null base gives null, so callers test just the result.
template <class T>
T* CardComponentOf(const cEntityBase* base)
{
    return base != nullptr ? static_cast<T*>(base->FindComponentBase(T::GetClassDescriptor())) : nullptr;
}

// A null base or one that is not a cQVEntityBase counts as category 0, which matches none of the
// categories tested on this card.
int32_t CardCategoryOf(const cEntityBase* base)
{
    auto* game = dynamic_cast<const cQVEntityBase*>(base);
    return game != nullptr ? game->GetCategory() : 0;
}

// Multiplier for hit points (body true) or weapon damage (body false) at a level. Non-vehicles,
// level 0 and levels outside the table give 1, so the caller can multiply without a test. With a
// count of 3, levels 1 and 2 read a modifier while -1, 0 and 3 do not.
float CardLevelFactor(const cEntityBase* base, int32_t level, bool body)
{
    auto* vehicle = dynamic_cast<const cVehicleBase*>(base);
    if (level == 0 || vehicle == nullptr || level >= vehicle->GetLevelModifierCount() || level < 0)
        return 1.0f;
    // The level itself is the index, so entry 0 of the table is not read here.
    const cLevelModifier* modifier = vehicle->GetLevelModifierAt(level);
    if (modifier == nullptr)
        return 1.0f;
    return body ? modifier->GetBodyHP() : modifier->GetPointDamageHP();
}

// How full a stat bar stands: a maximum of 0 or less (a cut "maxvalues.inf") is an empty bar, never a full
// or a backward one.
float CardShare(float value, float maximum)
{
    // The negated comparison also catches a NaN maximum, which a plain "<= 0" test would let
    // through. The value is tested too, because clamp would pass a NaN on to the bar.
    if (!(maximum > 0.0f) || !std::isfinite(maximum) || !std::isfinite(value))
        return 0.0f;
    // With a maximum of 200, a value of 50 gives 0.25, 300 gives 1 and -10 gives 0.
    return std::clamp(value / maximum, 0.0f, 1.0f);
}

// The lit page button's label: (192, 255, 255, 255).
constexpr uint32_t kCardPageLit = 0xFFFFFFC0u;
// The slots are the widgets Medal_1 to Medal_10, numbered from 1.
constexpr int32_t kCardMedalSlots = 10;

// Turns seconds into whole milliseconds. The stats page stamps its start with this clock and
// DrawStatBars reads the same one, so their difference is the age of the fade.
uint64_t CardNowMs() { return uint64_t(GetTimeManager()->GetTime(kAnimLogicDomain) * 1000.0); }

// The format must hold one floating-point conversion such as %.0f. An integer conversion would not
// match the double passed, which is why the detection tip builds its own text.
cString CardFormat(const char* format, double value)
{
    cString text;
    text.Format(format, value);
    return text;
}
} // namespace

// Hides the widgets of all four pages, but not the page buttons or the crew seat icons, and leaves
// m_CardPage alone. It has to run before a page is shown, because a page shows its own widgets and
// does not hide those of the others.
void cManagementDialog::HideCardPages()
{
    for (const char* widget :
         {"HPText", "HPArea", "SpeedText", "SpeedArea", "DetectionText", "DetectionArea", "ArmorText", "Armor", "StatsLine1",
          "Weapon1", "Weapon1DamageText", "Weapon1DamageArea", "Weapon1LevelText", "Weapon1Level", "Weapon1RangeText",
          "Weapon1RangeArea", "Weapon2", "Weapon2DamageText", "Weapon2DamageArea", "Weapon2LevelText", "Weapon2Level",
          "Weapon2RangeText", "Weapon2RangeArea", "StatsLine2", "SpecialText", "Description"})
        ShowWidgetPtr(GetScreen() != nullptr ? GetScreen()->FindWidget(cString(widget)) : nullptr, false);
    for (int32_t i = 1; i <= kCrewSeats; ++i)
    {
        cString name;
        name.Format("Mounted_%d", i);
        ShowWidgetPtr(GetScreen() != nullptr ? GetScreen()->FindWidget(name) : nullptr, false);
    }
    for (int32_t i = 1; i <= kCardMedalSlots; ++i)
    {
        cString name;
        name.Format("Medal_%d", i);
        ShowWidgetPtr(GetScreen() != nullptr ? GetScreen()->FindWidget(name) : nullptr, false);
    }
}

void cManagementDialog::ClearUnitCard()
{
    // With no template stored and the marker unset there is nothing to clear, so repeated calls
    // cost no widget lookups.
    if (m_CardTemplate == nullptr && !m_CardMarker)
        return;
    cVitrelScreen* screen = GetScreen();
    for (const char* widget : {"FocusedPicture", "FocusedName", "FocusedValue", "FocusedFlag", "StatsButton",
                               "MountedButton", "MedalsButton", "DescriptionButton"})
        ShowWidgetPtr(screen != nullptr ? screen->FindWidget(cString(widget)) : nullptr, false);
    for (cVitrelWidget* seat : m_CrewSeats)
        ShowWidgetPtr(seat, false);
    // m_CardPage is not reset, so the next unit can open on the page that was last chosen.
    HideCardPages();
    m_CardMarker = false;
    // ShowUnitCard rejects a null base, so a null template here can't match the next one and the
    // card is built afresh.
    m_CardTemplate = nullptr;
    m_CardUnit = nullptr;
}

// Can be called repeatedly: the page buttons are set on each call with a base, while the rest is
// rebuilt when the base, level or unit differs from the stored one or m_CardMarker is set. A null
// base leaves the card as it stands; ClearUnitCard is what empties it.
void cManagementDialog::ShowUnitCard(cEntityBase* base, int32_t level, cEntity* unit, bool focused)
{
    if (base == nullptr)
        return;
    cVitrelScreen* screen = GetScreen();
    auto widget = [screen](const char* name) { return screen != nullptr ? screen->FindWidget(cString(name)) : nullptr; };
    cManagementBase* management = CardComponentOf<cManagementBase>(base);
    const auto* seats = CardComponentOf<cMountPointBase>(base);
    // The crew page needs a mount point with room and management of the normal type, the same type
    // UpdateSeatIcons asks for before it shows seats.
    const bool crewPage = seats != nullptr && seats->GetRoom() != 0 && management != nullptr &&
                          management->GetType() == kManagementNormal;
    // The page buttons were looked up once: a frame's unchanged card makes no names.
    if (focused)
        ShowWidgetPtr(m_CardButtons[0], true);
    ShowWidgetPtr(m_CardButtons[1], focused && crewPage);
    // Medals are offered for category 90, which the seat icons count as heroes, and just when the
    // crew page is not. Without a game mode there is no medal database to ask.
    ShowWidgetPtr(m_CardButtons[2], focused && !crewPage && CardCategoryOf(base) == 90 && GetCurrentGameMode() != nullptr);
    ShowWidgetPtr(m_CardButtons[3], focused);
    if (!focused)
        ShowWidgetPtr(m_CardButtons[0], false);
    // The marker forces a rebuild even when base, level and unit are all unchanged.
    if (!m_CardMarker && base == m_CardTemplate && level == m_CardLevel && unit == m_CardUnit)
        return;
    m_CardMarker = false;
    ++m_CardRebuilds;
    // Runs before the rendered texture is asked for below.
    if (management != nullptr)
        management->LoadImages();
    if (auto* picture = dynamic_cast<cVitrelImage*>(widget("FocusedPicture")))
    {
        picture->SetImageTexture(tRefPtr<cTTexture>(management != nullptr ? management->GetRenderedTexture() : nullptr));
        ShowWidgetPtr(picture, true);
    }
    // The string ID stands in as the name for a base that is not a cQVEntityBase.
    cString shownName = base->GetStringID();
    if (auto* game = dynamic_cast<cQVEntityBase*>(base))
        shownName = game->GetName();
    SetWidgetText(widget("FocusedName"), shownName);
    ShowWidgetPtr(widget("FocusedName"), true);
    // A foreign unit's flag, half seen: none for the side's own nation nor for a unit of none.
    auto* game = dynamic_cast<cQVEntityBase*>(base);
    const cString nation = game != nullptr ? game->GetNationality() : cString();
    // For side 1 a "German" unit is foreign and a "British" one is not; for side 0 it is the other
    // way round. A side that is neither 0 nor 1 gets no flag.
    const bool foreign = !nation.IsEmpty() && ((m_Side == 1 && !(nation == cString("British"))) ||
                                               (m_Side == 0 && !(nation == cString("German"))));
    const cNationalityItem* item = foreign ? GetNationalityTable().FindItem(nation) : nullptr;
    auto* flag = dynamic_cast<cVitrelImage*>(widget("FocusedFlag"));
    // A nation without a table entry or without a flag name takes the else branch, which also
    // removes the flag left by the previous unit.
    if (item != nullptr && flag != nullptr && !item->GetFlag().IsEmpty())
    {
        flag->SetImageTexture(cTTexture::FindOrLoad(item->GetFlag()));
        flag->SetColor(kCardForeignFlag);
        ShowWidgetPtr(flag, true);
    }
    else
        ShowWidgetPtr(flag, false);
    // The page chosen for the last unit stays when this one has it.
    const int32_t page = m_CardPage;
    HideCardPages();
    // The visibility of the buttons, set above, decides whether this unit has the page, so the
    // buttons must be updated first. When it does not, the stats page opens and HighlightCardPage
    // stores that as the new choice: after medals, a vehicle switches to stats, and the next hero
    // opens on stats too.
    if (page == kCardMounted && m_CardButtons[1] != nullptr && m_CardButtons[1]->IsVisible())
        ShowMountedPage(base, unit);
    else if (page == kCardMedals && m_CardButtons[2] != nullptr && m_CardButtons[2]->IsVisible())
    {
        // Stored early because ShowMedalsPage falls back on m_CardTemplate when there is no unit;
        // otherwise it would look up the medals of the previous card.
        m_CardTemplate = base;
        ShowMedalsPage(unit);
    }
    else if (page == kCardDescription && m_CardButtons[3] != nullptr && m_CardButtons[3]->IsVisible())
        ShowDescriptionPage(base);
    else
        ShowStatsPage(base, level);
    // Comes after the page is shown, since it looks at whether Mounted_1 is visible. It also
    // refreshes the cost.
    UpdateSeatIcons(base, unit);
    m_CardTemplate = base;
    m_CardLevel = level;
    m_CardUnit = unit;
}

// Fills the rows in fixed order: 0 hit points, 1 speed, 2 detection, then damage and range of the
// first weapon in 3 and 4 and of the second in 5 and 6. A row's Shown is where the bar stood and
// Target where it goes; DrawStatBars fades between them. The base must not be null.
void cManagementDialog::ShowStatsPage(cEntityBase* base, int32_t level)
{
    cVitrelScreen* screen = GetScreen();
    auto widget = [screen](const char* name) { return screen != nullptr ? screen->FindWidget(cString(name)) : nullptr; };
    // Keeps the last targets as the starting points before new ones are worked out. Pressing the
    // stats button again for the same unit thus leaves no difference in a visible row.
    for (sStatRow& row : m_StatRows)
        row.Shown = row.Target;
    const cMaxValues& maxima = GetMaxValues();
    const int32_t category = CardCategoryOf(base);
    const bool soldier = category == 30 || category == 40 || category == 90;
    // Categories 30, 40 and 90 are measured against the soldier maximum and 80 against the
    // building one. Everything else, category 0 included, uses the vehicle maximum.
    const float maxHP = soldier ? maxima.SoldierHP : category == 80 ? maxima.BuildingHP : maxima.VehicleHP;
    const int32_t height = soldier ? 6 : 10;
    if (m_StatRows[0].Height != height)
    {
        m_StatRows[0].Height = height;
        // The height changes when the card goes between soldiers and the rest. The old share
        // belongs to another scale, so -1 drops it as a starting point.
        m_StatRows[0].Shown = -1.0f;
    }
    auto* body = CardComponentOf<cDRSimpleBase>(base);
    // A body of 200 with a factor of 1.2 gives 240, which fills 0.6 of a 400 scale. The tooltip
    // takes the 240 itself, so it can exceed the maximum while the bar stops at full.
    const float hp = (body != nullptr ? body->GetBody()->GetHP() : 0.0f) * CardLevelFactor(base, level, true);
    // A scale of 0 or less is no bar at all, never a full one.
    m_StatRows[0].Target = CardShare(hp, maxHP);
    SetToolTip(widget("HPArea"), CardFormat("#iSHORT_HITPOINTS# %.0f", hp));
    auto* controller = CardComponentOf<cUnitControllerBase>(base);
    const float speed = controller != nullptr ? controller->GetMaxSpeedRun() : 0.0f;
    m_StatRows[1].Target = CardShare(speed, maxima.Speed);
    SetToolTip(widget("SpeedArea"), CardFormat("#iSHORT_SPEED# %.0f", speed));
    auto* actor = dynamic_cast<cActorEntityBase*>(base);
    // The fraction is cut off before both uses, so a radius of 35.9 counts as 35 in the bar and in
    // the tip.
    const int32_t detection = actor != nullptr ? int32_t(actor->GetFOWRangeRadius()) : 0;
    m_StatRows[2].Target = CardShare(float(detection), maxima.Detection);
    cString detectionTip;
    detectionTip.Format("#iSHORT_DETECTION# %d", detection);
    SetToolTip(widget("DetectionArea"), detectionTip);

    const cLevelTexts levels;
    // Cleared first because just the vehicle branch sets a tooltip; without this a soldier would
    // keep the one of the vehicle shown before.
    SetToolTip(widget("Armor"), cString());
    // Sides 0, 1 and 2 are read, so at least three must exist. A vehicle with fewer falls through
    // to the single level of its body.
    if (auto* vehicle = dynamic_cast<cDRVehicleBase*>(body); vehicle != nullptr && vehicle->GetSideCount() >= 3)
    {
        cString armour;
        armour.Format("%s/%s/%s", levels.GetArmorLevelText(vehicle->GetSideAt(0)->GetLevel()).GetText(),
                      levels.GetArmorLevelText(vehicle->GetSideAt(1)->GetLevel()).GetText(),
                      levels.GetArmorLevelText(vehicle->GetSideAt(2)->GetLevel()).GetText());
        SetWidgetText(widget("Armor"), armour);
        SetToolTip(widget("Armor"), cString("#iARMOR_TOOLTIP#"));
    }
    else if (body != nullptr)
        SetWidgetText(widget("Armor"), levels.GetArmorLevelText(body->GetBody()->GetLevel()));
    else
        SetWidgetText(widget("Armor"), cString("0"));

    // The weapon rows start hidden, and the loop below turns on those it fills.
    for (int32_t r = 3; r < kStatRows; ++r)
        m_StatRows[size_t(r)].Visible = false;
    ShowWidgetPtr(widget("Weapon1"), true);
    // Stands when the loop finds no weapon to list; the first one found overwrites it.
    SetWidgetText(widget("Weapon1"), cString("#iNOWEAPON#"));
    int32_t shown = 0;
    if (auto* weapons = CardComponentOf<cWeaponManagerBase>(base))
        for (int32_t i = 0; i < weapons->GetWeaponBaseCount() && shown < 2; ++i)
        {
            cWeaponBase* weapon = weapons->GetWeaponBaseAt(i);
            // Skipped weapons use up no block, because shown counts apart from i. If the first of
            // three attacks planes, the second and third fill blocks 1 and 2.
            if (weapon == nullptr || weapon->GetAttackPlanes())
                continue;
            ++shown;
            // The order matters: below, 0 is the name, 2 the damage bar's area, 4 the level and 6
            // the range bar's area.
            const char* names[7] = {"Weapon%d", "Weapon%dDamageText", "Weapon%dDamageArea", "Weapon%dLevelText",
                                    "Weapon%dLevel", "Weapon%dRangeText", "Weapon%dRangeArea"};
            cVitrelWidget* block[7];
            for (int32_t w = 0; w < 7; ++w)
            {
                cString name;
                name.Format(names[w], shown);
                block[w] = screen != nullptr ? screen->FindWidget(name) : nullptr;
                ShowWidgetPtr(block[w], true);
            }
            SetWidgetText(block[0], weapon->GetName());
            // A weapon without a shot or damage is still listed, with damage 0 and level 0.
            cPointDamage* damage = weapon->GetShotBase() != nullptr ? weapon->GetShotBase()->GetDamage() : nullptr;
            const float hurt = (damage != nullptr ? damage->GetPointMaxRangeHP() : 0.0f) * CardLevelFactor(base, level, false);
            // Block 1 maps to rows 3 and 4, block 2 to rows 5 and 6. The limit of two weapons
            // keeps the index within the seven rows.
            sStatRow& damageRow = m_StatRows[size_t(2 * shown + 1)];
            sStatRow& rangeRow = m_StatRows[size_t(2 * shown + 2)];
            damageRow.Target = CardShare(hurt, maxima.Damage);
            SetToolTip(block[2], CardFormat("#iDMG#: %.0f", hurt));
            SetWidgetText(block[4], levels.GetWeaponLevelText(damage != nullptr ? damage->GetPointLevel() : 0));
            rangeRow.Target = CardShare(weapon->GetMaxRange(), maxima.Range);
            SetToolTip(block[6], CardFormat("#iRNG#: %.0f", weapon->GetMaxRange()));
            damageRow.Visible = true;
            rangeRow.Visible = true;
        }
    for (sStatRow& row : m_StatRows)
    {
        if (!row.Visible)
        {
            row.Shown = -1.0f;
            continue;
        }
        if (row.Shown < 0.0f)
            row.Shown = row.Target;
        // Bends the share by the row's exponent: with 0.5, for example, 0.25 would become 0.5. The
        // curved value is kept in Target, so the next call's Shown is already on this scale. The
        // max keeps a negative base away from pow.
        row.Target = std::pow(std::max(0.0f, row.Target), row.Exponent);
        // The main bar covers the part common to old and new, and the change bar the difference.
        // From 0.4 to 0.7 the main bar stands at 0.4, and the change bar starts 32 to the right of
        // X and is 24 wide.
        const float low = std::min(row.Shown, row.Target);
        const float high = std::max(row.Shown, row.Target);
        // Centres the bar in a slot 10 high: a soldier's bar of height 6 sits 2 lower.
        const float top = float(row.Y + (10 - row.Height) / 2);
        row.Main->SetPosition(float(row.X), top);
        row.Main->SetSize(80.0f, float(row.Height));
        row.Main->SetValue(low);
        row.Change->SetPosition(float(row.X) + low * 80.0f, top);
        row.Change->SetSize((high - low) * 80.0f, float(row.Height));
        // White is also the colour DrawStatBars computes at time 0, so the fade begins without a
        // jump.
        row.Change->SetColour(0xFFFFFFFFu, true);
    }
    cString special = "#i" + base->GetStringID() + "_SPEC#";
    special.MakeUpper();
    cTextServer* texts = FindTextServer();
    // A text that exists but expands to nothing counts as none, so the dividing line and the label
    // are hidden together with it.
    const bool hasSpecial = texts != nullptr && texts->HasText(special) && texts->ExpandTags(cWString(special.GetText())).GetLength() > 0;
    ShowWidgetPtr(widget("StatsLine2"), hasSpecial);
    ShowWidgetPtr(widget("SpecialText"), hasSpecial);
    if (hasSpecial)
        SetWidgetText(widget("SpecialText"), "#iMANAGEMENT_SPECIALS#: " + special);
    // Showing HPText is also what lets DrawStatBars draw, as it tests that widget.
    for (const char* name : {"HPText", "HPArea", "SpeedText", "SpeedArea", "DetectionText", "DetectionArea", "ArmorText",
                             "Armor", "StatsLine1"})
        ShowWidgetPtr(widget(name), true);
    HighlightCardPage(kCardStats);
    // Starts the fade anew, on a rebuilt card as well as on a press of the stats button.
    m_StatsShownMs = CardNowMs();
}

// Each page function ends here, which makes this the place where the chosen page is remembered.
// The page number is also the index of its button, so the page constants and m_CardButtons must
// keep the same order.
void cManagementDialog::HighlightCardPage(int32_t page)
{
    m_CardPage = page;
    for (int32_t i = 0; i < 4; ++i)
        if (auto* button = dynamic_cast<cVitrelTextButton*>(m_CardButtons[i]))
            button->GetTextWidget().SetTextColor(i == page ? kCardPageLit : m_CardButtonColors[i]);
}

// Works from the unit's own base, or from m_CardTemplate when there is no unit. Without a game
// mode, medal database or set, all slots end up hidden and the page is still marked as open.
void cManagementDialog::ShowMedalsPage(cEntity* unit)
{
    cEntityBase* base = unit != nullptr ? unit->GetEntityBase() : m_CardTemplate;
    cGameMode* mode = GetCurrentGameMode();
    auto* medals = dynamic_cast<cMedalDatabase*>(mode != nullptr ? mode->GetMedals() : nullptr);
    const cMedalSet* set = medals != nullptr && base != nullptr ? medals->FindSet(base->GetStringID()) : nullptr;
    for (int32_t i = 1; i <= kCardMedalSlots; ++i)
    {
        cString name;
        name.Format("Medal_%d", i);
        auto* picture = dynamic_cast<cVitrelImage*>(GetScreen() != nullptr ? GetScreen()->FindWidget(name) : nullptr);
        // Slots count from 1 and medals from 0. A set of three fills slots 1 to 3 and hides the
        // other seven; medals past the tenth are not shown.
        const cMedal* medal = set != nullptr && i <= set->GetMedalCount() ? set->GetMedal(i - 1) : nullptr;
        if (picture != nullptr && medal != nullptr)
            picture->SetImageTexture(cTTexture::FindOrLoad(medal->GetSmallImage()));
        ShowWidgetPtr(picture, medal != nullptr);
    }
    HighlightCardPage(kCardMedals);
}

void cManagementDialog::ShowDescriptionPage(cEntityBase* base)
{
    cVitrelWidget* description = FindWidget("Description");
    ShowWidgetPtr(description, true);
    // Goes back to the top, so a new text does not open at the scroll position of the last one.
    if (auto* bar = dynamic_cast<cVitrelScrollBar*>(FindWidget("DescriptionScrollBar")))
        bar->SetValue(0.0f);
    cString name = base != nullptr ? base->GetStringID() : cString();
    name.MakeUpper();
    // Just the name is upper-cased, so the tag keeps its small "i": "Tiger" gives "#iTIGER_DESC#".
    const cString id = "#i" + name + "_DESC#";
    cTextServer* texts = FindTextServer();
    // A null base or an ID without a text leaves the description blank.
    SetWidgetText(description, texts != nullptr && base != nullptr && texts->HasText(id) ? id : cString());
    HighlightCardPage(kCardDescription);
}

void cManagementDialog::OnStatsButton()
{
    HideCardPages();
    // The check is needed here because ShowStatsPage dereferences the base; the functions behind
    // the other three buttons accept a null one.
    if (m_CardTemplate != nullptr)
        ShowStatsPage(m_CardTemplate, m_CardLevel);
}

void cManagementDialog::OnMountedButton()
{
    HideCardPages();
    // Uses the stored unit, so the labels show who is seated at the time of the press.
    ShowMountedPage(m_CardTemplate, m_CardUnit);
}

void cManagementDialog::OnMedalsButton()
{
    HideCardPages();
    ShowMedalsPage(m_CardUnit);
}

void cManagementDialog::OnDescriptionButton()
{
    HideCardPages();
    ShowDescriptionPage(m_CardTemplate);
}

// Draws the bars laid out by ShowStatsPage and works out the fade from the time since then. The
// rows' Shown and Target are not changed here, so a skipped frame does not slow the fade.
void cManagementDialog::DrawStatBars()
{
    cVitrelScreen* screen = GetScreen();
    cVitrelWidget* hp = screen != nullptr ? screen->FindWidget(cString("HPText")) : nullptr;
    // HPText is visible on the stats page alone, so this keeps the bars off the other pages, whose
    // rows may still be marked visible.
    if (hp == nullptr || !hp->IsVisible())
        return;
    const uint64_t now = CardNowMs();
    // Taking the smaller time away keeps the unsigned difference from wrapping: with now at 1000
    // and a start of 1200 it is 0. The cap lets a long-open page fit into int32_t.
    const int32_t t = int32_t(std::min<uint64_t>(now - std::min(now, m_StatsShownMs), 1000000));
    for (sStatRow& row : m_StatRows)
    {
        if (!row.Visible)
            continue;
        row.Main->Update();
        row.Main->Draw();
        const bool gain = row.Target > row.Shown;
        // Once the fade is over, a gain stays as a full green piece and a loss is emptied.
        if (t >= kCardFadeMs)
        {
            if (gain)
                row.Change->SetColour(0xFF00C000u, true);
            row.Change->SetValue(gain ? 1.0f : 0.0f);
        }
        else
        {
            // Fades from white to green, with blue equal to red. At 250 ms red and blue are 128
            // and green is 223.
            const uint32_t r = uint32_t(255 - 255 * t / kCardFadeMs);
            const uint32_t g = uint32_t(255 - 64 * t / kCardFadeMs);
            row.Change->SetColour(0xFF000000u | r << 16 | g << 8 | r, true);
            // A gain fills the change bar from 0 to 1 and a loss drains it from 1 to 0; at 250 ms
            // both stand at 0.5.
            row.Change->SetValue(gain ? float(t) * 0.002f : 1.0f - float(t) * 0.002f);
        }
        row.Change->Update();
        row.Change->Draw();
    }
}

// Labels the seats from the live unit when it has a mount point, otherwise from the template's
// planned crew. It does not hide seats beyond the room, so HideCardPages must have run when the
// card moves to another unit.
void cManagementDialog::ShowMountedPage(cEntityBase* base, cEntity* unit)
{
    cVitrelScreen* screen = GetScreen();
    auto seatWidget = [screen](int32_t i) {
        cString name;
        name.Format("Mounted_%d", i);
        return screen != nullptr ? screen->FindWidget(name) : nullptr;
    };
    if (cMountPoint* seats = unit != nullptr ? FindEntityComponent<cMountPoint>(unit) : nullptr)
    {
        for (int32_t i = 1; i <= std::min(kCrewSeats, seats->GetRoom()); ++i)
        {
            ShowWidgetPtr(seatWidget(i), true);
            cString label("#iEMPTY#");
            // Records count from 0, so the count is tested before i - 1 is read. A record whose
            // soldier reference yields no entity keeps the empty label.
            if (seats->GetMountedCount() >= i)
                if (auto* seated = dynamic_cast<cEntity*>(seats->GetMountedRecord(i - 1)->GetSoldierRef().Get()))
                    label = seated->GetStringID();
            SetWidgetText(seatWidget(i), label);
        }
    }
    else if (const auto* seatsBase = CardComponentOf<cMountPointBase>(base))
    {
        // Drivers and crew members take the first seats: one driver and two crew in a room of five
        // give three riflemen and two empty seats. A base without management shows all its seats
        // empty.
        const int32_t crew = seatsBase->GetNDrivers() + seatsBase->GetNCrewMembers();
        const bool managed = CardComponentOf<cManagementBase>(base) != nullptr;
        for (int32_t i = 1; i <= std::min(kCrewSeats, seatsBase->GetRoom()); ++i)
        {
            ShowWidgetPtr(seatWidget(i), true);
            SetWidgetText(seatWidget(i), cString(managed && i <= crew ? "#iMANAGEMENT_RIFLEMAN#" : "#iEMPTY#"));
        }
    }
    HighlightCardPage(kCardMounted);
}

// Sets the row of seat icons, which stays up whichever page is open. Room stays 0 for a base
// without seats or without normal management, and that hides all icons.
void cManagementDialog::UpdateSeatIcons(cEntityBase* base, cEntity* unit)
{
    int32_t room = 0;
    int32_t heroes = 0;
    int32_t soldiers = 0;
    const auto* seatsBase = CardComponentOf<cMountPointBase>(base);
    cManagementBase* management = CardComponentOf<cManagementBase>(base);
    if (seatsBase != nullptr && management != nullptr && management->GetType() == kManagementNormal)
    {
        room = seatsBase->GetRoom();
        if (unit != nullptr)
        {
            if (cMountPoint* seats = FindEntityComponent<cMountPoint>(unit))
            {
                // The live unit's room replaces the template's. A unit without a mount point keeps
                // the template's room with nobody in it, so its seats are all grey.
                room = seats->GetRoom();
                for (int32_t i = 0; i < seats->GetMountedCount(); ++i)
                    if (auto* seated = dynamic_cast<cEntity*>(seats->GetMountedRecord(i)->GetSoldierRef().Get()))
                        (CardCategoryOf(seated->GetEntityBase()) == 90 ? heroes : soldiers) += 1;
            }
        }
        else
            soldiers = seatsBase->GetNDrivers() + seatsBase->GetNCrewMembers();
    }
    for (int32_t i = 1; i <= kCrewSeats; ++i)
    {
        cVitrelWidget* seat = m_CrewSeats[i - 1];
        if (i > room)
        {
            ShowWidgetPtr(seat, false);
            continue;
        }
        // Heroes come first, then soldiers, then grey for free seats, whatever the real seating
        // order. One hero and two soldiers in a room of four give hero, soldier, soldier, grey.
        if (auto* image = dynamic_cast<cVitrelImage*>(seat))
            image->SetImageTexture(i <= heroes ? m_MountedHero : i <= heroes + soldiers ? m_MountedSoldier : m_MountedSoldierGrey);
        ShowWidgetPtr(seat, true);
    }
    cVitrelWidget* first = GetScreen() != nullptr ? GetScreen()->FindWidget(cString("Mounted_1")) : nullptr;
    // With the crew page open, its labels are written again so that they agree with the icons just
    // set.
    if (first != nullptr && first->IsVisible())
        ShowMountedPage(base, unit);
    ShowCardValue(base, unit);
}

void cManagementDialog::ShowCardValue(cEntityBase* base, cEntity* unit)
{
    // A live unit is priced by itself, and a card without one by its template.
    const int32_t cost = unit != nullptr ? GetUnitCost(unit) : GetTemplateCost(base, true);
    cVitrelWidget* value = GetScreen() != nullptr ? GetScreen()->FindWidget(cString("FocusedValue")) : nullptr;
    // A cost of 0 or less hides the field, so no "0" is shown.
    if (cost < 1)
    {
        ShowWidgetPtr(value, false);
        return;
    }
    cString text;
    text.Format("#iMANAGEMENT_TOOLTIP_MP#:%d", cost);
    SetWidgetText(value, text);
    ShowWidgetPtr(value, true);
}
