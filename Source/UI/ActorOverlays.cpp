#include "Source/UI/ActorOverlays.h"

#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/UI/HPBar.h"
#include "Source/UI/UnitStateIcons.h"

namespace
{
class cInterfaceOverlayMaker final : public cActorOverlayMaker
{
public:
    cHPBar3d* NewHPBar() override { return new cHPBar3d; }
    void DeleteHPBar(cHPBar3d* bar) override { delete bar; }
    cUnitStateIcons* NewStateIcons() override { return new cUnitStateIcons; }
    void DeleteStateIcons(cUnitStateIcons* icons) override { delete icons; }
};

cInterfaceOverlayMaker g_InterfaceOverlays;
} // namespace

void InstallActorOverlays() { SetActorOverlayMaker(&g_InterfaceOverlays); }
