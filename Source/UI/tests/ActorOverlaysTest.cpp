/*
 * Tests what changes once InstallActorOverlays has run: an actor constructed afterwards owns state
 * icons, and debug text for a place in the world ends up in a text widget of the interface. The
 * installed maker is shared by the whole program, so both tests set it back to null at their end,
 * or a later test would start with it in place.
 */
#include <gtest/gtest.h>

#include <string>

#include "Libs/Interface/VitrelScene.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Scene/Viewport.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Game/GameInterface.h"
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

TEST(ActorOverlays, TheInterfacesDebugTextIsLaidOutOverThePlaceInTheInterfaceFrame)
{
    SetInterfaceLayoutFile(cString(QV_SAMPLE_DATA "/inf/vitrel/vitrel.inf"));
    cVitrelScene* scene = FindSceneWidget("MainViewport", "MainScene");
    cVitrelText* text = FindTextWidget("MainViewport", "Text");
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(text, nullptr);
    cTViewport viewport;
    scene->SetViewport(&viewport);
    InstallActorOverlays();
    GetActorOverlayMaker().ShowDebugText(tVec3(0.0f, 0.0f, 0.0f), cString("0.: 30.00 HP"));
    EXPECT_EQ(std::u16string(text->GetText().GetText()), u"0.: 30.00 HP");
    // Without a camera the place projects to the corner (0, 0): 500 left of it and 20 above the bottom.
    EXPECT_EQ(text->GetLeft(), -500.0f);
    EXPECT_EQ(text->GetTop(), 748.0f);
    SetActorOverlayMaker(nullptr);
    // The viewport is a local of this test and the scene belongs to the interface, so the scene
    // drops its pointer before it would dangle.
    scene->SetViewport(nullptr);
}
