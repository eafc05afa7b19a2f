#include "Source/UI/ActorOverlays.h"

#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/UI/HPBar.h"
#include "Source/UI/UnitStateIcons.h"

namespace
{
// The state icons' flash rate the actors give them.
constexpr float kActorIconFlashRate = 3.0f;

class cInterfaceOverlayMaker final : public cActorOverlayMaker
{
public:
    cHPBar3d* NewHPBar() override { return new cHPBar3d; }
    void DeleteHPBar(cHPBar3d* bar) override { delete bar; }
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
        icons->SetRowOffset(0, setup.Offsets.x);
        icons->SetRowOffset(1, setup.Offsets.y);
        icons->SetPosition(setup.Position);
        icons->SetAlpha(setup.Opacity);
        icons->SetFlashing(setup.Shown);
        icons->SetFlashRate(setup.IconScale);
    }
    void PlaceOverlays(cHPBar3d*, cUnitStateIcons* icons, const tVec3& position) override
    {
        if (icons != nullptr)
            icons->SetPosition(position);
    }
    void ShowOverlays(cHPBar3d*, cUnitStateIcons* icons, bool show) override
    {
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

cInterfaceOverlayMaker g_InterfaceOverlays;
} // namespace

void InstallActorOverlays() { SetActorOverlayMaker(&g_InterfaceOverlays); }
