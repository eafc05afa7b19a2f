// The in-game pointers over the sample battle: mouse moves, presses and releases go into the input state the
// desktop feeds, through the interface's widgets to the current pointer, as the player's hand would. A left
// click on a rifleman selects it, a right click on the ground with nothing selected posts the interface
// command 28 at that place, and the click-or-box rule, the Ctrl key and the Move pointer's edges hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Cameras/CameraState.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Engine/World/WorldViews.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelParts.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Scene/BoundingBox.h"
#include "Libs/Scene/TCamera.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Movement/MovementGrid.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/InGamePointer.h"
#include "Source/UI/InterfaceLookup.h"
#include "Source/UI/InterfaceWorldHooks.h"
#include "Source/UI/SelectionManager.h"
#include "Source/UI/SmartPointerManager.h"
#include "Source/UI/TargetProviderParameter.h"
#include "Source/tests/SamplePlaySupport.h"

namespace
{
// The input state's key codes of the mouse buttons and Ctrl (Windows' virtual keys).
constexpr int32_t kLeftButton = 1;
constexpr int32_t kRightButton = 2;
constexpr int32_t kControl = 17;
constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;

// Every interface command, with the place and entity its target provider reports.
class cInterfaceCommands : public cReferencedObject
{
public:
    cInterfaceCommands()
    {
        GetMessageManager()->AddListener(cMessageListener::Make<&cInterfaceCommands::Heard>(
            this, cMessageListener::kFilterName, nullptr, 0, 0, cString(kInterfaceCommandName)));
    }
    void Heard(cRoutedMessage* message)
    {
        ids.push_back(message->GetMessageNumber());
        auto* parameter = dynamic_cast<cTargetProviderParameter*>(message->GetParameter());
        ITargetProvider* provider = parameter != nullptr ? parameter->GetProvider() : nullptr;
        places.push_back(provider != nullptr ? provider->GetTargetPos() : tVec3(-1.0f, -1.0f, -1.0f));
    }
    std::vector<int32_t> ids;
    std::vector<tVec3> places;
};

class SamplePointer : public SamplePlay::cSamplePlayTest
{
protected:
    void SetUp() override
    {
        InstallInterfaceWorldHooks();
        SamplePlay::cSamplePlayTest::SetUp();
        // The interface listens to the input state it finds when it is made.
        cVitrel::DestroyInstance();
        ForgetInterfaceReports();
        m_PreviousFeed = GetInputFeed();
        m_PreviousQuery = GetInputQuery();
        SetInputFeed(&m_Input);
        SetInputQuery(&m_Input);
        m_UI = new cIngameUI;
        Game()->SetUserInterface(m_UI);
        m_UI->Init();
        m_UI->Activate();
        GetInterfaceRoot()->FindScreen("MainViewport")->RebuildHitIndex();
        Run(5);
    }
    void TearDown() override
    {
        m_UI->Deactivate();
        Game()->SetUserInterface(nullptr);
        cVitrel::DestroyInstance();
        // The camera is an engine object: it goes before the engine stops.
        if (World() != nullptr && World()->GetMainView() != nullptr)
            World()->GetMainView()->SetCamera(tRefPtr<cTCamera>());
        m_Camera = tRefPtr<cTCamera>();
        SetInputFeed(m_PreviousFeed);
        SetInputQuery(m_PreviousQuery);
        SamplePlay::cSamplePlayTest::TearDown();
        SetWorldInterfaceHooks(nullptr);
        SetLevelServiceMaker("RangeManager", nullptr);
        SetGameMarkersLoader(nullptr);
    }
    cSelectionManager& Selection() { return *m_UI->GetSelectionManager(); }
    cSmartPointerManager& Pointers() { return *dynamic_cast<cSmartPointerManager*>(m_UI->GetPointerManager()); }
    static std::vector<std::string> Selected()
    {
        std::vector<std::string> ids;
        if (const cSelectorItem* found = cObjectGroups::GetInstance()->FindGroup(cString("Selection")))
            for (tClassSetIterator<cEntity> it(found->GetMembers(), cEntity::GetClassDescriptor()); cEntity* e = it.Next();)
                ids.push_back(e->GetStringID().GetText());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    static cEntity* FindLevelEntity(const std::string& id)
    {
        for (const tObjectRef<cEntity>& entity : World()->GetRegistry()->GetEntities())
            if (entity.Get() != nullptr && entity->GetStringID() == cString(id.c_str()))
                return entity.Get();
        return nullptr;
    }
    static cSoldier* FirstRifleman()
    {
        std::vector<cSoldier*> found;
        for (const tObjectRef<cEntity>& entity : World()->GetRegistry()->GetEntities())
            if (auto* soldier = dynamic_cast<cSoldier*>(entity.Get());
                soldier != nullptr && soldier->GetEntityBaseName() == "Rifleman" &&
                soldier->GetTeam() == World()->GetPlayerTeam() && soldier->IsVisible() && !soldier->IsMounted() &&
                soldier->GetModel() != nullptr)
                found.push_back(soldier);
        std::sort(found.begin(), found.end(), [](cSoldier* a, cSoldier* b) { return a->GetStringID() < b->GetStringID(); });
        return found.empty() ? nullptr : found.front();
    }
    // The camera above the point, looking north and down, as the game's camera controller places it.
    void LookAt(const tVec3& target, float distance)
    {
        cCameraState state;
        state.SetTarget(target);
        state.SetPitch(-0.9f);
        state.SetDistance(distance);
        m_Camera = new cTCamera();
        m_Camera->SetLocalMatrix(cCameraController::BuildCameraMatrix(state));
        World()->GetMainView()->SetCamera(m_Camera);
    }
    tVec2 PixelsOf(const tVec3& point)
    {
        const tVec2 at = World()->GetMainView()->ProjectToScreen(point);
        return tVec2(at.x * kScreenWidth, (1.0f - at.y) * kScreenHeight);
    }
    void MoveTo(const tVec2& pixels)
    {
        m_Input.MouseMove(int32_t(pixels.x), int32_t(pixels.y));
        GetInterfaceRoot()->UpdateHover();
    }
    // Press at one place, release at another, as a hand moves the mouse between.
    void Click(int32_t button, const tVec2& press, const tVec2& release)
    {
        MoveTo(press);
        m_Input.KeyDown(button);
        GetInterfaceRoot()->UpdateHover();
        MoveTo(release);
        m_Input.KeyUp(button);
        GetInterfaceRoot()->UpdateHover();
    }
    static tVec3 CentreOf(cEntity& entity)
    {
        tBoundingBox box;
        GetModelBounds(entity.GetModel().Get(), box);
        return (box.min + box.max) * 0.5f;
    }

    cInputState m_Input;
    IInputFeed* m_PreviousFeed = nullptr;
    IInputQuery* m_PreviousQuery = nullptr;
    cIngameUI* m_UI = nullptr;
    tRefPtr<cTCamera> m_Camera;
};

TEST_F(SamplePointer, ALeftClickOnARiflemanSelectsItAndARightClickOnTheGroundPostsCommand28There)
{
    cSoldier* rifleman = FirstRifleman();
    ASSERT_NE(rifleman, nullptr);
    LookAt(rifleman->GetPos(), 60.0f);
    const tVec2 onHim = PixelsOf(CentreOf(*rifleman));
    ASSERT_TRUE(onHim.x > 0.0f && onHim.x < kScreenWidth && onHim.y > 0.0f && onHim.y < kScreenHeight);
    Click(kLeftButton, onHim, onHim);
    EXPECT_EQ(Selected(), std::vector<std::string>{rifleman->GetStringID()});
    auto* pointer = dynamic_cast<cInGamePointer*>(Pointers().GetCurrentPointer());
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->GetHoveredEntity(), rifleman);
    EXPECT_GT(pointer->GetPickWork().candidates, 0);

    // The main view's tooltip names what is hovered, unless its template has no name to show.
    cVitrelWidget* background = FindInterfaceWidget("MainViewport", "Background");
    ASSERT_NE(background, nullptr);
    cEntityBase* kind = rifleman->GetEntityBase();
    ASSERT_NE(kind, nullptr);
    const cString name = kind->GetName();
    EXPECT_EQ(background->GetToolTip()->GetText().Left(name.GetLength()), name);
    for (const char* unnamed : {"Unnamed", ""})
    {
        kind->SetName(cString(unnamed));
        pointer->UpdatePosition();
        EXPECT_EQ(std::string(background->GetToolTip()->GetText().GetText()), "") << unnamed;
    }
    kind->SetName(name);

    // A double click takes every rifleman of the player's that the view shows.
    Selection().SetViewport(World()->GetMainView());
    pointer->OnDoubleClick();
    const std::vector<std::string> kindOnScreen = Selected();
    EXPECT_GE(kindOnScreen.size(), 2u);
    for (const std::string& id : kindOnScreen)
        EXPECT_EQ(std::string(FindLevelEntity(id)->GetEntityBaseName().GetText()), "Rifleman") << id;

    // With nothing selected the default pointer stays current, and its right release is command 28.
    Selection().ClearSelection();
    Pointers().SetPointerByIndex(kSmartDefaultPointer);
    const tVec3 ground(rifleman->GetPos().x + 12.0f, rifleman->GetPos().y - 6.0f, 0.0f);
    const tVec2 onGround = PixelsOf(tVec3(ground.x, ground.y, World()->GetHeightAt(tVec2(ground.x, ground.y), true)));
    cInterfaceCommands commands;
    Click(kRightButton, onGround, onGround);
    ASSERT_EQ(commands.ids, std::vector<int32_t>{28});
    const tVec3 place = commands.places[0];
    EXPECT_LT(std::hypot(place.x - ground.x, place.y - ground.y), 3.0f) << place.x << ", " << place.y;
    EXPECT_TRUE(Selected().empty());
}

// Less than 3 units of the level between press and release is a click: it picks what is under the cursor
// (nothing clears the selection), unless Ctrl is held. From 3 units on it is a box in screen fractions, Ctrl
// or not, even when the box was never drawn.
TEST_F(SamplePointer, ThreeUnitsOnTheGroundPartAClickFromABox)
{
    cSoldier* rifleman = FirstRifleman();
    ASSERT_NE(rifleman, nullptr);
    LookAt(rifleman->GetPos(), 60.0f);
    // The box looks through the main view.
    Selection().SetViewport(World()->GetMainView());
    const std::vector<std::string> him{rifleman->GetStringID()};
    const tVec2 onHim = PixelsOf(CentreOf(*rifleman));
    // Empty ground on either side of him, the corners of a box round him.
    const tVec3 left(rifleman->GetPos().x - 6.0f, rifleman->GetPos().y - 4.0f, rifleman->GetPos().z);
    const tVec3 right(rifleman->GetPos().x + 6.0f, rifleman->GetPos().y + 4.0f, rifleman->GetPos().z);
    struct tCase
    {
        const char* what;
        tVec2 press;
        tVec2 release;
        bool control;
        bool selectedBefore;
        bool selectedAfter;
    };
    const tCase cases[] = {
        {"a click on him", onHim, onHim, false, false, true},
        {"a click on him with Ctrl", onHim, onHim, true, false, false},
        {"a click beside him with Ctrl keeps him", PixelsOf(left), PixelsOf(left), true, true, true},
        {"a box across him", PixelsOf(left), PixelsOf(right), false, false, true},
        {"a box across him with Ctrl", PixelsOf(left), PixelsOf(right), true, false, true},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Selection().ClearSelection();
        if (c.selectedBefore)
            Selection().SelectByClick(rifleman);
        if (c.control)
            m_Input.KeyDown(kControl);
        Click(kLeftButton, c.press, c.release);
        if (c.control)
            m_Input.KeyUp(kControl);
        EXPECT_EQ(Selected(), c.selectedAfter ? him : std::vector<std::string>());
    }

    // A click on a headquarters, no actor, is no selection at all.
    for (const char* kindName : {"HQ"})
    {
        SCOPED_TRACE(kindName);
        cEntity* thing = nullptr;
        for (const tObjectRef<cEntity>& entity : World()->GetRegistry()->GetEntities())
            if (entity.Get() != nullptr && entity->GetEntityBaseName() == kindName && entity->GetModel() != nullptr &&
                entity->IsVisible() && thing == nullptr)
                thing = entity.Get();
        if (thing == nullptr)
            continue;
        LookAt(thing->GetPos(), 60.0f);
        Selection().ClearSelection();
        Selection().SelectByClick(rifleman);
        const tVec2 onIt = PixelsOf(CentreOf(*thing));
        Click(kLeftButton, onIt, onIt);
        ASSERT_EQ(dynamic_cast<cInGamePointer*>(Pointers().GetCurrentPointer())->GetHoveredEntity(), thing);
        EXPECT_EQ(Selected(), him);
    }
    LookAt(rifleman->GetPos(), 60.0f);

    // The rule at its edge, on ground points set by hand: 2.99 units is a click, 3.0 a box.
    class cPlacedPointer : public cInGamePointer
    {
    public:
        using cInGamePointer::cInGamePointer;
        void UpdatePosition() override
        {
            cPointer::UpdatePosition();
            SetGroundPos(next);
        }
        tVec3 next;
    } placed(cString("DefaultPointer"));
    const tVec3 from(60.0f, 60.0f, 0.0f);
    for (const auto& [apart, kept] : {std::pair{2.99f, true}, std::pair{3.0f, false}})
    {
        SCOPED_TRACE(apart);
        Selection().ClearSelection();
        Selection().SelectByClick(rifleman);
        m_Input.KeyDown(kControl);
        placed.next = from;
        placed.OnLeftDown();
        placed.next = tVec3(from.x + apart, from.y, from.z);
        placed.UpdatePosition();
        placed.OnLeftUp();
        m_Input.KeyUp(kControl);
        // A box of no size on the screen takes nothing and drops what was selected.
        EXPECT_EQ(Selected(), kept ? him : std::vector<std::string>());
    }

    // While a box is drawn its size on the ground shows in its middle beyond 3 units.
    for (const auto& [apart, label] : {std::pair{3.0f, ""}, std::pair{3.01f, "3.01"}, std::pair{12.5f, "12.50"}})
    {
        SCOPED_TRACE(apart);
        MoveTo(tVec2(400.0f, 300.0f));
        placed.next = from;
        placed.OnLeftDown();
        MoveTo(tVec2(480.0f, 360.0f));
        placed.next = tVec3(from.x, from.y + apart, from.z);
        placed.UpdatePosition();
        ASSERT_TRUE(placed.IsDragBoxActive());
        placed.Draw();
        EXPECT_EQ(std::string(placed.GetDragLabel().GetText()), label);
        placed.OnLeftUp();
    }
}

// The Move pointer armed by its button shows what a move there would do: the border strip, a cell never
// explored (the movement grid not asked) and a seen cell by the movement grid.
TEST_F(SamplePointer, TheMovePointerShowsTheBorderAndTheFogsCells)
{
    cSoldier* rifleman = FirstRifleman();
    ASSERT_NE(rifleman, nullptr);
    Selection().SelectByClick(rifleman);
    ASSERT_EQ(Selected().size(), 1u);
    Pointers().SetPointerByIndex(kSmartMovePointer);
    ASSERT_EQ(Pointers().GetCurrentPointer(), Pointers().GetPointer(kSmartMovePointer));
    cTerrainMap* seen = World()->GetTerrainMaps()->FindMap(cString("FOWMap"));
    cTerrainMap* explored = World()->GetTerrainMaps()->FindMap(cString("StaticFOWMap"));
    ASSERT_NE(seen, nullptr);
    ASSERT_NE(explored, nullptr);
    cMovementGrid* grid = cUnit::GetWorldMovementManager()->GetMovementMap().GetGridForSizeClass(1);
    ASSERT_NE(grid, nullptr);
    const float border = World()->GetBorderWidth();
    const tVec2 size = World()->GetSize();
    // The first cell of each kind inside the playable area, scanned row by row.
    tVec3 never(-1.0f, -1.0f, 0.0f), seenFree(-1.0f, -1.0f, 0.0f), seenBlocked(-1.0f, -1.0f, 0.0f);
    for (int32_t y = int32_t(border) + 2; y < int32_t(size.y - border) - 2; ++y)
        for (int32_t x = int32_t(border) + 2; x < int32_t(size.x - border) - 2; ++x)
        {
            const tVec3 p(float(x), float(y), 0.0f);
            if (seen->GetValueClamped(x, y) != 0)
            {
                tVec3& kind = grid->GetCell(x, y) <= 0 ? seenFree : seenBlocked;
                if (kind.x < 0.0f)
                    kind = p;
            }
            else if (explored->GetValueClamped(x, y) == 0 && never.x < 0.0f)
                never = p;
        }
    struct tCase
    {
        const char* what;
        tVec3 at;
        const char* animation;
    };
    std::vector<tCase> cases = {
        {"inside the border strip", tVec3(border * 0.5f, size.y * 0.5f, 0.0f), "Border"},
        {"the south border strip", tVec3(size.x * 0.5f, border * 0.5f, 0.0f), "Border"},
    };
    ASSERT_GE(seenFree.x, 0.0f) << "the riflemen see the ground round them";
    cases.push_back({"seen and free", seenFree, "Default"});
    if (never.x >= 0.0f)
        cases.push_back({"never explored", never, "Default"});
    if (seenBlocked.x >= 0.0f)
        cases.push_back({"seen and blocked", seenBlocked, "Disabled"});
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        LookAt(tVec3(c.at.x, c.at.y, World()->GetHeightAt(tVec2(c.at.x, c.at.y), true)), 40.0f);
        MoveTo(tVec2(kScreenWidth / 2.0f + 1.0f, kScreenHeight / 2.0f));
        MoveTo(tVec2(kScreenWidth / 2.0f, kScreenHeight / 2.0f));
        ASSERT_TRUE(IsCursorOverBackground());
        auto* pointer = dynamic_cast<cInGamePointer*>(Pointers().GetCurrentPointer());
        ASSERT_NE(pointer, nullptr);
        EXPECT_LT(std::hypot(pointer->GetGroundPos().x - c.at.x, pointer->GetGroundPos().y - c.at.y), 1.0f);
        EXPECT_EQ(std::string(Pointers().Decide(kSmartMovePointer).GetText()), c.animation);
    }
}
} // namespace

namespace
{
// With a rifleman selected the manager picks the pointer itself, ten times a real second, without a move of
// the mouse: the Move pointer over free ground, the Attack pointer over an enemy; the Attack pointer armed by
// its button shows "AttackMove" over the ground instead, and nothing changes while a box is drawn.
TEST_F(SamplePointer, TheAutomaticChoiceFollowsWhatLiesUnderTheCursorTenTimesASecond)
{
    cSoldier* rifleman = FirstRifleman();
    ASSERT_NE(rifleman, nullptr);
    LookAt(rifleman->GetPos(), 60.0f);
    const tVec2 onHim = PixelsOf(CentreOf(*rifleman));
    Click(kLeftButton, onHim, onHim);
    ASSERT_EQ(Selected(), std::vector<std::string>{rifleman->GetStringID()});
    const auto animationOf = [](cPointer* pointer) {
        const cPointerAnimation* animation = pointer->GetCurrentAnimation();
        return std::string(animation != nullptr ? animation->name.GetText() : "");
    };

    // Free ground the riflemen see, a few steps beside him.
    const tVec3 beside(rifleman->GetPos().x + 5.0f, rifleman->GetPos().y + 3.0f, rifleman->GetPos().z);
    MoveTo(PixelsOf(beside));
    Run(3);
    EXPECT_EQ(Pointers().GetCurrentPointer(), Pointers().GetPointer(kSmartMovePointer));
    EXPECT_TRUE(Pointers().IsAutomatic());
    EXPECT_EQ(animationOf(Pointers().GetCurrentPointer()), "Default");
    // The hover timer of the pointer shown picks five times a real second with the mouse still.
    const int64_t picksAfterTenth = dynamic_cast<cInGamePointer*>(Pointers().GetCurrentPointer())->GetPickWork().picks;
    Run(25);
    const int64_t picksInASecond =
        dynamic_cast<cInGamePointer*>(Pointers().GetCurrentPointer())->GetPickWork().picks - picksAfterTenth;
    EXPECT_GE(picksInASecond, 4);
    EXPECT_LE(picksInASecond, 6);

    // An enemy under the cursor: every side shows in emperor mode.
    Game()->SetEmperorMode(true);
    cEntity* enemy = nullptr;
    for (const tObjectRef<cEntity>& entity : World()->GetRegistry()->GetEntities())
        if (auto* soldier = dynamic_cast<cSoldier*>(entity.Get());
            soldier != nullptr && soldier->IsAlive() && !soldier->IsMounted() && soldier->GetModel() != nullptr &&
            TeamRelation(soldier->GetTeam(), World()->GetPlayerTeam()) < 0 && enemy == nullptr)
            enemy = soldier;
    ASSERT_NE(enemy, nullptr);
    Selection().ClearSelection();
    Selection().SelectByClick(rifleman);
    LookAt(enemy->GetPos(), 60.0f);
    MoveTo(PixelsOf(CentreOf(*enemy)));
    Run(3);
    EXPECT_EQ(dynamic_cast<cInGamePointer*>(Pointers().GetCurrentPointer())->GetHoveredEntity(), enemy);
    EXPECT_EQ(Pointers().GetCurrentPointer(), Pointers().GetPointer(kSmartAttackPointer));
    const std::string attack = animationOf(Pointers().GetCurrentPointer());
    EXPECT_TRUE(attack == "Default" || attack == "NeedsMove") << attack;
    Game()->SetEmperorMode(false);

    // Armed by its button over the ground, the Attack pointer stays and offers to attack on the move.
    LookAt(rifleman->GetPos(), 60.0f);
    MoveTo(PixelsOf(beside));
    Pointers().SetPointerByIndex(kSmartAttackPointer);
    Run(3);
    EXPECT_EQ(Pointers().GetCurrentPointer(), Pointers().GetPointer(kSmartAttackPointer));
    EXPECT_FALSE(Pointers().IsAutomatic());
    EXPECT_EQ(animationOf(Pointers().GetCurrentPointer()), "AttackMove");

    // A box being drawn keeps pointer and animation, even when it is dragged onto the enemy.
    Game()->SetEmperorMode(true);
    Pointers().SetPointerByIndex(kSmartDefaultPointer);
    LookAt(enemy->GetPos(), 60.0f);
    const tVec2 onEnemy = PixelsOf(CentreOf(*enemy));
    MoveTo(onEnemy - tVec2(90.0f, 60.0f));
    Run(3);
    cPointer* shown = Pointers().GetCurrentPointer();
    const std::string shownAnimation = animationOf(shown);
    ASSERT_NE(shown, Pointers().GetPointer(kSmartAttackPointer));
    m_Input.KeyDown(kLeftButton);
    GetInterfaceRoot()->UpdateHover();
    MoveTo(onEnemy);
    ASSERT_TRUE(Pointers().GetCurrentPointer()->IsDragBoxActive());
    Run(3);
    EXPECT_EQ(Pointers().GetCurrentPointer(), shown);
    EXPECT_EQ(animationOf(Pointers().GetCurrentPointer()), shownAnimation);
    m_Input.KeyUp(kLeftButton);
    GetInterfaceRoot()->UpdateHover();
    Game()->SetEmperorMode(false);
}
} // namespace

namespace
{
// The Attack pointer's animation comes from the selection's weapons: none can (3) "Disabled", they must move
// first (2) "NeedsMove", some can now (1) "Default"; a friend is attacked only while Ctrl forces it.
TEST_F(SamplePointer, TheAttackPointerTellsWhatTheWeaponsAnswer)
{
    cSoldier* rifleman = FirstRifleman();
    ASSERT_NE(rifleman, nullptr);
    Game()->SetEmperorMode(true);
    cEntity* enemy = nullptr;
    cEntity* friendly = nullptr;
    for (const tObjectRef<cEntity>& entity : World()->GetRegistry()->GetEntities())
        if (auto* soldier = dynamic_cast<cSoldier*>(entity.Get());
            soldier != nullptr && soldier != rifleman && soldier->IsAlive() && !soldier->IsMounted() &&
            soldier->GetModel() != nullptr)
        {
            const int32_t relation = TeamRelation(soldier->GetTeam(), World()->GetPlayerTeam());
            if (relation < 0 && enemy == nullptr)
                enemy = soldier;
            if (relation > 0 && friendly == nullptr)
                friendly = soldier;
        }
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(friendly, nullptr);
    Selection().SelectByClick(rifleman);
    Pointers().SetPointerByIndex(kSmartAttackPointer);
    std::vector<tPointerWeaponQuery> asked;
    int32_t answer = 0;
    SetPointerWeaponTest([&](const tPointerWeaponQuery& query) {
        asked.push_back(query);
        return answer;
    });
    struct tCase
    {
        cEntity* target;
        bool control;
        int32_t weapons;
        const char* animation;
        bool asks;
    };
    const tCase cases[] = {
        {enemy, false, 3, "Disabled", true},   {enemy, false, 2, "NeedsMove", true}, {enemy, false, 1, "Default", true},
        {friendly, false, 1, "Disabled", false}, {friendly, true, 1, "Default", true}, {friendly, true, 2, "NeedsMove", true},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.target == enemy ? "enemy" : "friend") + (c.control ? " with Ctrl " : " ") +
                     std::to_string(c.weapons));
        LookAt(c.target->GetPos(), 40.0f);
        MoveTo(PixelsOf(CentreOf(*c.target)) + tVec2(1.0f, 0.0f));
        MoveTo(PixelsOf(CentreOf(*c.target)));
        ASSERT_EQ(dynamic_cast<cInGamePointer*>(Pointers().GetCurrentPointer())->GetHoveredEntity(), c.target);
        if (c.control)
            m_Input.KeyDown(kControl);
        answer = c.weapons;
        asked.clear();
        EXPECT_EQ(std::string(Pointers().Decide(kSmartAttackPointer).GetText()), c.animation);
        ASSERT_EQ(asked.size(), c.asks ? 1u : 0u);
        if (c.asks)
        {
            EXPECT_EQ(asked[0].type, 1);
            EXPECT_EQ(asked[0].target, c.target);
            EXPECT_EQ(asked[0].controlHeld, c.control);
        }
        if (c.control)
            m_Input.KeyUp(kControl);
    }
    SetPointerWeaponTest(nullptr);
    Game()->SetEmperorMode(false);
}
} // namespace

namespace
{
// Holding Ctrl over the ground makes the attack on the place the last candidate of the automatic choice;
// without Ctrl it is never chosen and the Move pointer shows.
TEST_F(SamplePointer, CtrlOverTheGroundChoosesTheAttackOnThePlace)
{
    cSoldier* rifleman = FirstRifleman();
    ASSERT_NE(rifleman, nullptr);
    LookAt(rifleman->GetPos(), 60.0f);
    Selection().SelectByClick(rifleman);
    std::vector<int32_t> types;
    SetPointerWeaponTest([&](const tPointerWeaponQuery& query) {
        types.push_back(query.type);
        return 1;
    });
    const tVec3 beside(rifleman->GetPos().x + 5.0f, rifleman->GetPos().y + 3.0f, rifleman->GetPos().z);
    for (bool control : {false, true, false})
    {
        SCOPED_TRACE(control);
        if (control)
            m_Input.KeyDown(kControl);
        MoveTo(PixelsOf(beside) + tVec2(control ? 1.0f : 0.0f, 0.0f));
        types.clear();
        Run(3);
        EXPECT_EQ(Pointers().GetCurrentPointer(), Pointers().GetPointer(control ? kSmartAttackPosPointer : kSmartMovePointer));
        EXPECT_EQ(std::count(types.begin(), types.end(), 2) > 0, control) << "the place is asked only with Ctrl";
        if (control)
            m_Input.KeyUp(kControl);
    }
    SetPointerWeaponTest(nullptr);
}
} // namespace
