/*
 * Creates, fills, moves and deletes the hit-point bars and state icons of actors, and passes on
 * their debug text, range circles and move markers, for game code that works through the
 * cActorOverlayMaker interface. The maker adds no fields of its own: callers hold the pointers it
 * returns, pass them into later calls and hand them back for deletion. Calls that change a bar or
 * icons skip a null one. InstallActorOverlays gives the maker to the game side and must run before
 * overlays can come from here.
 */
#include "Source/UI/ActorOverlays.h"

#include "Libs/Scene/Viewport.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/UI/HPBar.h"
#include "Source/UI/Range.h"
#include "Source/UI/UnitStateIcons.h"

namespace
{
// The state icons' flash rate the actors give them.
constexpr float kActorIconFlashRate = 3.0f;
// A selected unit's bar at full strength, its pulse when blinking; others' faint.
constexpr uint8_t kSelectedBarAlpha = 255;
constexpr uint8_t kUnselectedBarAlpha = 96;
constexpr float kSelectedBarBlinkRate = 3.0f;
constexpr uint32_t kSelectedBarBlinkColour = 0xFFFFFFFFu;

class cInterfaceOverlayMaker final : public cActorOverlayMaker
{
public:
    // Reuses the single "Text" widget of "MainViewport", so a later call replaces the earlier
    // text. If the scene, its viewport or the widget is missing, the text is dropped.
    void ShowDebugText(const tVec3& place, const cString& text) override
    {
        cVitrel* root = GetInterfaceRoot();
        auto* scene = dynamic_cast<cVitrelScene*>(root->FindWidget(cString("MainViewport"), cString("MainScene")));
        cVitrelText* widget = FindTextWidget("MainViewport", "Text");
        if (scene == nullptr || scene->GetViewport() == nullptr || widget == nullptr)
            return;
        // Laid out in a 1024 x 768 frame, centred 500 to the left of the place and 20 above it.
        const tVec2 at = scene->GetViewport()->ProjectToScreen(place);
        // The projected y runs upwards and the layout's downwards, hence 1 - y. A place at (0.5,
        // 0.5) gives left 512 - 500 = 12 and top 384 - 20 = 364; with the width of 1000 the box is
        // centred on x = 512.
        widget->SetRect(at.x * 1024.0f - 500.0f, (1.0f - at.y) * 768.0f - 20.0f, 1000.0f, 0.0f);
        widget->SetText(cWString(text.GetText()));
    }
    cHPBar3d* NewHPBar() override { return new cHPBar3d; }
    void DeleteHPBar(cHPBar3d* bar) override { delete bar; }
    void SetUpHPBar(cHPBar3d* bar, const tHPBarSetup& setup) override
    {
        if (bar == nullptr)
            return;
        bar->SetSize(setup.Size.x, setup.Size.y);
        bar->SetPosition(setup.Position);
        // Only the low byte survives: 255 stays 255 but 256 becomes 0, so the opacity has to be
        // within 0..255 already.
        bar->SetAlpha(uint8_t(setup.Opacity & 0xFF));
        bar->SetVisible(setup.Shown);
        bar->SetTeamColour(setup.Side);
        // Without values the bar's present maximum and value are left alone.
        if (setup.HasValues)
        {
            bar->SetMax(setup.Maximum);
            bar->SetValue(setup.Value);
        }
        bar->SetOwner(setup.Owner);
    }
    void SelectHPBar(cHPBar3d* bar, bool selected) override
    {
        if (bar == nullptr)
            return;
        bar->SetAlpha(selected ? kSelectedBarAlpha : kUnselectedBarAlpha);
        bar->SetVisible(selected);
        if (!selected)
            return;
        // Prepares the pulse's rate and colours only; the gadget's ColourBlinking and
        // AlphaBlinking switches are not touched here.
        cBarGadget& gadget = bar->GetGadget();
        gadget.BlinkFrequency = kSelectedBarBlinkRate;
        gadget.FillBlinkColour = kSelectedBarBlinkColour;
        gadget.BackBlinkColour = kSelectedBarBlinkColour;
        // The blink settings are plain fields, so writing them does not clear the up-to-date flag;
        // it has to be cleared by hand.
        gadget.SetUpToDate(false);
    }
    void SetHPBarSide(cHPBar3d* bar, int32_t side) override
    {
        if (bar != nullptr)
            bar->SetTeamColour(side);
    }
    // -1 keeps the ring's own colour; a team takes the colour of its relation to the player.
    void ShowRangeCircle(const char* range, const tVec3& centre, float radius, int32_t side) override
    {
        // A negative side skips the lookup, and a side for which the lookup fails also falls back
        // to the ring's own colour.
        if (uint32_t colour = 0; side >= 0 && GetTeamRelationColour(side, colour))
            ShowGameRange(range, centre, radius, colour);
        else
            ShowGameRange(range, centre, radius);
    }
    cReferencedObject* NewMoveMarker() override { return NewGameMoveMarker(); }
    void PlaceMoveMarker(cReferencedObject* marker, const tVec3& place) override { PlaceGameMoveMarker(marker, place); }
    cUnitStateIcons* NewStateIcons() override
    {
        auto* icons = new cUnitStateIcons;
        icons->SetAlpha(255);
        icons->SetFlashing(true);
        icons->SetFlashRate(kActorIconFlashRate);
        return icons;
    }
    void DeleteStateIcons(cUnitStateIcons* icons) override { delete icons; }
    void SetUpStateIcons(cUnitStateIcons* icons, const tStateIconsSetup& setup) override
    {
        if (icons == nullptr)
            return;
        icons->SetPanelWidth(setup.RowWidth);
        icons->SetIconWidth(setup.IconSize);
        icons->SetIconHeight(setup.IconSize);
        icons->SetIconSpacing(setup.Gap);
        // The two components are one offset for each row, not a point: x goes to row 0 and y to
        // row 1.
        icons->SetRowOffset(0, setup.Offsets.x);
        icons->SetRowOffset(1, setup.Offsets.y);
        icons->SetPosition(setup.Position);
        icons->SetAlpha(setup.Opacity);
        icons->SetFlashing(setup.Shown);
        icons->SetFlashRate(setup.IconScale);
    }
    void PlaceOverlays(cHPBar3d* bar, cUnitStateIcons* icons, const tVec3& position) override
    {
        // The bar and the icons are tested apart, so an actor may have just one of them.
        if (bar != nullptr)
            bar->SetPosition(position);
        if (icons != nullptr)
            icons->SetPosition(position);
    }
    void ShowOverlays(cHPBar3d* bar, cUnitStateIcons* icons, bool show) override
    {
        if (bar != nullptr)
            bar->SetVisible(show);
        if (icons != nullptr)
            icons->SetVisible(show);
    }
    void AddStateIcon(cUnitStateIcons* icons, const cString& name) override
    {
        if (icons != nullptr)
            icons->AddIcon(name);
    }
    void RemoveStateIcons(cUnitStateIcons* icons, const cString& prefix) override
    {
        if (icons != nullptr)
            icons->RemoveIcons(prefix);
    }
    void BlinkStateIcon(cUnitStateIcons* icons, const cString& name, bool on) override
    {
        if (icons != nullptr)
            icons->SetRepairBlink(name, on);
    }
};

// Static, because the game side is given its address and no ownership.
cInterfaceOverlayMaker g_InterfaceOverlays;
} // namespace

void InstallActorOverlays() { SetActorOverlayMaker(&g_InterfaceOverlays); }
