#include <gtest/gtest.h>

#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/UI/ActorOverlays.h"
#include "Source/UI/UnitStateIcons.h"

TEST(ActorOverlays, AnActorMadeOnceTheInterfaceIsInstalledOwnsItsStateIcons)
{
    {
        cActorEntity bare;
        EXPECT_EQ(bare.GetStateIcons(), nullptr) << "without the interface an actor goes without";
    }
    InstallActorOverlays();
    {
        cActorEntity actor;
        ASSERT_NE(actor.GetStateIcons(), nullptr);
        EXPECT_EQ(actor.GetStateIcons()->GetDescriptor(), cUnitStateIcons::GetClassDescriptor());
        EXPECT_EQ(actor.GetHPBar(), nullptr) << "the bar comes with Start";
    }
    SetActorOverlayMaker(nullptr);
}
