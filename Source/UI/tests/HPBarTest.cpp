// The bars: values held to 0..maximum, the flat bar laid out by its direction, the bar over a unit passing
// everything to its gadget, an owner's damage receiver feeding it, and the overlay maker drawing a unit's bar
// through the level's gadget manager, full strength while the unit is selected.
#include <gtest/gtest.h>

#include <cmath>

#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/UI/ActorOverlays.h"
#include "Source/UI/GadgetManager.h"
#include "Source/UI/HPBar.h"

namespace
{
TEST(HPBar, ValuesAreHeldBetweenZeroAndTheMaximum)
{
    struct tRow
    {
        float Maximum;
        float Value;
        float NewMaximum;
        float Held;
    };
    // The value is held twice, first to the old maximum and then to the new one: 80 under 100
    // stays 80 and falls to 50 when the maximum does. A maximum of zero or below leaves 0, and so
    // does a value that is not a number.
    const tRow rows[] = {
        {100.0f, -5.0f, 100.0f, 0.0f},   {100.0f, 150.0f, 100.0f, 100.0f}, {100.0f, 80.0f, 50.0f, 50.0f},
        {100.0f, 30.0f, 50.0f, 30.0f},   {100.0f, 30.0f, 0.0f, 0.0f},      {100.0f, 30.0f, -4.0f, 0.0f},
        {100.0f, NAN, 100.0f, 0.0f},
    };
    for (const tRow& row : rows)
    {
        SCOPED_TRACE(row.Value);
        cHPBar2d bar(20.0f, 40.0f, 0xFFFFFFFFu, row.Maximum, -1.0f);
        EXPECT_EQ(bar.GetValue(), row.Maximum) << "a negative start is full";
        bar.SetValue(row.Value);
        bar.SetMax(row.NewMaximum);
        EXPECT_EQ(bar.GetValue(), row.Held);
    }
}

TEST(HPBar, TheFlatBarFillsFromTheEdgeItsDirectionNames)
{
    struct tRow
    {
        // 0 fills from the left, 1 from the right, 2 from the bottom and 3 from the top.
        int32_t Direction;
        tVec2 Position;
        tVec2 Size;
    };
    // A bar at (100, 200) of 4 x 40, a quarter full.
    const tRow rows[] = {
        {0, {100.0f, 200.0f}, {1.0f, 40.0f}},
        {1, {103.0f, 200.0f}, {1.0f, 40.0f}},
        {2, {100.0f, 230.0f}, {4.0f, 10.0f}},
        {3, {100.0f, 200.0f}, {4.0f, 10.0f}},
    };
    for (const tRow& row : rows)
    {
        SCOPED_TRACE(row.Direction);
        cHPBar2d bar(20.0f, 1.0f, 0xFFFFFFFFu, 100.0f, -1.0f);
        EXPECT_EQ(bar.GetDirection(), 2);
        bar.SetDirection(row.Direction);
        bar.SetPosition(100.0f, 200.0f);
        EXPECT_EQ(bar.GetSprite()->m_Position, tVec2(0.0f, 0.0f)) << "a position alone moves nothing";
        bar.SetSize(4.0f, 40.0f);
        bar.SetMax(1.0f);
        bar.SetValue(0.25f);
        EXPECT_EQ(bar.GetSprite()->m_Position, row.Position);
        EXPECT_EQ(bar.GetSprite()->m_Size, row.Size);
    }
    cHPBar2d odd(20.0f, 1.0f, 0xFFFFFFFFu, 100.0f, -1.0f);
    odd.SetDirection(7);
    odd.SetValue(10.0f);
    EXPECT_EQ(odd.GetSprite()->m_Size, tVec2(20.0f, 1.0f)) << "another direction leaves the sprite";
    // No maximum: an empty rectangle, never one past the bar.
    cHPBar2d empty(20.0f, 10.0f, 0xFFFFFFFFu, 100.0f, 50.0f);
    empty.SetMax(0.0f);
    EXPECT_EQ(empty.GetSprite()->m_Size, tVec2(20.0f, 0.0f));
    // With the default direction 2 the empty rectangle sits at the bottom edge, y 10 of a bar 10
    // high.
    EXPECT_EQ(empty.GetSprite()->m_Position, tVec2(0.0f, 10.0f));
    // With false the colour's own alpha, 0x12, is ignored and the bar keeps 0xFF.
    empty.SetColour(0x12345678u, false);
    EXPECT_EQ(empty.GetSprite()->m_Color, 0xFF345678u);
    empty.SetAlpha(0x40);
    EXPECT_EQ(empty.GetSprite()->m_Color, 0x40345678u);
}

TEST(HPBar, TheOwnersReceiverFeedsTheBarEvenWhileItIsHidden)
{
    cDamageableEntityBase base;
    auto* receiverBase = new cDRSimpleBase;
    // Set on the base's body, so the soldier's receiver starts out with these 250 points.
    receiverBase->GetBody()->SetHP(250.0f);
    base.AddComponentBase(receiverBase);
    cDamageableEntity soldier;
    soldier.SetEntityBase(&base);
    ASSERT_NE(soldier.GetDamageReceiver(), nullptr);
    cHPBar3d bar;
    bar.SetVisible(false);
    bar.SetOwner(&soldier);
    // The receiver's messages carry the soldier as sender and the receiver's class as type, and
    // the bar matches both.
    const int32_t receiverType = int32_t(cDRSimple::GetClassDescriptor()->GetClassId());
    GetMessageManager()->Dispatch(&soldier, receiverType, cHPBar::kMaxHitPointsMessage);
    EXPECT_EQ(bar.GetMax(), 250.0f);
    soldier.GetDamageReceiver()->GetBody()->SetHP(80.0f);
    GetMessageManager()->Dispatch(&soldier, receiverType, cHPBar::kHealthChangedMessage);
    EXPECT_EQ(bar.GetValue(), 80.0f);
    EXPECT_EQ(bar.GetGadget().GetValue(), 80.0f);
    // Another entity's receiver and another number are not the owner's.
    cDamageableEntity other;
    // Changed before the two foreign messages: had the bar taken either of them, it would now read
    // 10 and not 80.
    soldier.GetDamageReceiver()->GetBody()->SetHP(10.0f);
    GetMessageManager()->Dispatch(&other, receiverType, cHPBar::kHealthChangedMessage);
    GetMessageManager()->Dispatch(&soldier, receiverType, 1);
    EXPECT_EQ(bar.GetValue(), 80.0f);
    bar.SetOwner(nullptr);
    GetMessageManager()->Dispatch(&soldier, receiverType, cHPBar::kHealthChangedMessage);
    EXPECT_EQ(bar.GetValue(), 80.0f) << "no longer followed";
}

// The actor's road: its bar made and set up hidden and faint, shown when seen, full strength when selected.
TEST(HPBar, AUnitsBarIsDrawnByTheLevelsGadgetsAndSelectedAtFullStrength)
{
    auto* gadgets = new cGadgetManager;
    // The maker's bar brings its own gadget, which registers with the level's manager, so this has
    // to be set first.
    cGadgetManager::SetLevelManager(gadgets);
    InstallActorOverlays();
    cActorOverlayMaker& maker = GetActorOverlayMaker();
    cHPBar3d* bar = maker.NewHPBar();
    ASSERT_NE(bar, nullptr);
    tHPBarSetup setup;
    setup.Size = {2.0f, 0.2f};
    setup.Position = {1.0f, 2.0f, 3.0f};
    setup.HasValues = true;
    setup.Maximum = 30.0f;
    setup.Value = 12.0f;
    maker.SetUpHPBar(bar, setup);
    EXPECT_EQ(gadgets->GetGadgetCount(), 0) << "set up hidden";
    EXPECT_EQ(bar->GetGadget().GetColour() >> 24, 96u);
    // 12 of 30 points.
    EXPECT_EQ(bar->GetGadget().GetFilledFraction(), 0.4f);
    maker.ShowOverlays(bar, nullptr, true);
    ASSERT_EQ(gadgets->GetGadgetCount(), 1);
    maker.PlaceOverlays(bar, nullptr, tVec3{4.0f, 5.0f, 6.0f});
    EXPECT_EQ(bar->GetGadget().GetPosition(), tVec3(4.0f, 5.0f, 6.0f));
    gadgets->Update(tMatrix4::Identity);
    // Taken once and read again after the next Update, which rewrites the same stream in place as
    // no bar is added in between.
    const tColor* colours = gadgets->GetMesh(0)->m_Streams.GetColors(0)->GetElements();
    EXPECT_EQ(colours[0] >> 24, 96u);
    maker.SelectHPBar(bar, true);
    gadgets->Update(tMatrix4::Identity);
    EXPECT_EQ(colours[0] >> 24, 255u);
    // Vertex 4 opens the bar's second group of four, past the split, so the unfilled part is
    // brightened too.
    EXPECT_EQ(colours[4] >> 24, 255u);
    EXPECT_EQ(bar->GetGadget().BlinkFrequency, 3.0f);
    maker.SelectHPBar(bar, false);
    EXPECT_EQ(gadgets->GetGadgetCount(), 0) << "deselected: hidden";
    // The bar goes before the manager its gadget could be registered with, and the maker is unset
    // before the manager is deleted.
    maker.DeleteHPBar(bar);
    SetActorOverlayMaker(nullptr);
    gadgets->Delete();
    cGadgetManager::SetLevelManager(nullptr);
}
} // namespace
