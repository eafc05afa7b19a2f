// The level editor's place and move tools and its resource table on the sample level's own entities, as
// the editor control drives the tools: the modes' events fired as a drag tells them, the selected models
// shifted between them as the move mode shifts them, and the keys held through the input system.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/Views/EditorMode.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/InputSystem.h"
#include "Libs/Scene/TGroup.h"
#include "Source/Editor/Frame/LevelEditorTools.h"
#include "Source/Editor/Tables/ResourceTableModel.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/tests/SamplePlaySupport.h"

namespace
{
class SampleEditorTools : public SamplePlay::cSamplePlayTest
{
protected:
    bool BeginsPlay() const override { return false; }
    void SetUp() override
    {
        SamplePlay::cSamplePlayTest::SetUp();
        m_Keyboard = new cKeyboardDevice();
        InputSystem::Get()->SetKeyboard(m_Keyboard);
        m_Ctrl = std::make_unique<cEditorCtrl>();
        m_Tool = std::make_unique<cMoveTool>(*m_Ctrl, m_History);
        m_Tool->Activate();
    }
    void TearDown() override
    {
        m_Tool.reset();
        m_Ctrl.reset();
        InputSystem::Get()->SetKeyboard(nullptr);
        SamplePlay::cSamplePlayTest::TearDown();
    }

    cQVEntity& Unit(const char* id)
    {
        cQVEntity* unit = Find<cQVEntity>(id);
        EXPECT_NE(unit, nullptr) << id;
        EXPECT_TRUE(unit != nullptr && unit->GetModel()) << id;
        return *unit;
    }
    void SelectOnly(std::initializer_list<cQVEntity*> units)
    {
        m_Ctrl->ClearSelection();
        for (cQVEntity* unit : units)
            ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(unit->GetModel().Get())));
        m_Ctrl->FireEditorEvent(kEditorEventSelectionChanged);
    }
    // One drag of the move mode: every selected model shifted by the offset.
    void Drag(const tVec3& by)
    {
        m_Ctrl->FireEditorEvent(kEditorEventMoveBegin);
        for (const tRefPtr<cTNode>& node : m_Ctrl->GetSelection())
        {
            tMatrix4& local = node->GetLocalMatrixForWriting();
            local[12] += by.x;
            local[13] += by.y;
            local[14] += by.z;
            node->InvalidateTransforms();
        }
        m_Ctrl->FireEditorEvent(kEditorEventMoveStep);
        m_Ctrl->FireEditorEvent(kEditorEventMoveEnd);
    }
    // A unit ignores a place it has already: it is set elsewhere first, so its model takes the height.
    static void StandAt(cQVEntity& unit, const tVec3& place, float height)
    {
        unit.SetRelativeZ(height);
        unit.SetPosition(place + tVec3(1, 0, 0));
        unit.SetPosition(place);
    }
    static float ModelHeight(const cQVEntity& unit) { return unit.GetModel()->GetWorldMatrix()[14]; }
    static int32_t EntityCount() { return World()->GetRegistry()->GetEntities().GetCount(); }

    cKeyboardDevice* m_Keyboard = nullptr;
    cUndoStack m_History;
    std::unique_ptr<cEditorCtrl> m_Ctrl;
    std::unique_ptr<cMoveTool> m_Tool;
};
} // namespace

// Alt held as the drag begins: each selected unit gets a copy where it stands ("Place entity"), the
// copies are what the drag moves, and the sources stay; undone, the copies go and the level is as it was.
TEST_F(SampleEditorTools, AnAltDragMovesCopiesOfTheSelectionAndLeavesTheSourcesInPlace)
{
    cQVEntity& tank = Unit("tank1");
    cQVEntity& truck = Unit("truck1");
    const tVec3 tankAt = tank.GetPosition();
    const tVec3 truckAt = truck.GetPosition();
    const tQuat tankTurn = tank.GetRot();
    const int32_t before = EntityCount();
    SelectOnly({&tank, &truck});
    m_Keyboard->KeyDown(kKeyAlt);
    Drag(tVec3(4, 3, 0));
    m_Keyboard->KeyUp(kKeyAlt);

    EXPECT_EQ(tank.GetPosition(), tankAt);
    EXPECT_EQ(truck.GetPosition(), truckAt);
    EXPECT_EQ(EntityCount(), before + 2);
    ASSERT_EQ(m_History.GetCount(), 3);
    EXPECT_EQ(m_History.GetStep(0)->GetName(), cString("Place entity"));
    EXPECT_EQ(m_History.GetStep(1)->GetName(), cString("Place entity"));
    EXPECT_EQ(m_History.GetStep(2)->GetName(), cString("Move entity"));
    const auto* tankCopy = dynamic_cast<cQVEntity*>(static_cast<cPlaceEntityStep*>(m_History.GetStep(0))->GetEntity());
    ASSERT_NE(tankCopy, nullptr);
    EXPECT_EQ(tankCopy->GetEntityBase(), tank.GetEntityBase());
    EXPECT_EQ(tankCopy->GetRot(), tankTurn);
    EXPECT_EQ(tankCopy->GetScale(), tank.GetScale());
    EXPECT_NEAR(tankCopy->GetPosition().x, tankAt.x + 4, 1e-3f);
    EXPECT_NEAR(tankCopy->GetPosition().y, tankAt.y + 3, 1e-3f);
    // The selection is the copies now.
    ASSERT_EQ(m_Tool->GetSelectedEntities().size(), 2u);
    EXPECT_EQ(m_Tool->GetSelectedEntities()[0].Get(), tankCopy);

    while (m_History.GetUndoStep() != nullptr)
        m_History.Undo();
    EXPECT_EQ(EntityCount(), before);
    EXPECT_EQ(tank.GetPosition(), tankAt);
    // Without Alt the drag moves the units themselves.
    SelectOnly({&tank});
    Drag(tVec3(2, 0, 0));
    EXPECT_EQ(EntityCount(), before);
    EXPECT_NEAR(tank.GetPosition().x, tankAt.x + 2, 1e-3f);
}

// A unit moved over ground of another height stands on the new ground with its height above it kept;
// a height of 0.01 or less counts as none; with Shift the model keeps the height the drag left it at,
// over whatever ground is below. Undo gives back place and height.
TEST_F(SampleEditorTools, AMovedUnitKeepsItsHeightAboveTheGroundItLandsOn)
{
    cQVEntity& tank = Unit("tank1");
    // The level keeps its units at height 0 until play stands them on the ground.
    const float fromGround = LevelGroundHeight(tank.GetPosition().x, tank.GetPosition().y);
    const tVec3 from(tank.GetPosition().x, tank.GetPosition().y, fromGround);
    // A step along x to ground at least half a unit higher or lower than where the tank stands.
    float step = 0.0f;
    for (float dx = 2.0f; dx < 60.0f && step == 0.0f; dx += 1.0f)
        for (float sign : {1.0f, -1.0f})
            if (step == 0.0f && from.x + sign * dx > 1.0f && from.x + sign * dx < 127.0f &&
                std::fabs(LevelGroundHeight(from.x + sign * dx, from.y) - fromGround) > 0.5f)
                step = sign * dx;
    ASSERT_NE(step, 0.0f) << "the sample level is flat around the tank";
    const struct
    {
        const char* what;
        float heightBefore;
        bool shift;
        float lift;
        float heightAfter;
    } cases[] = {
        {"on the ground", 0.0f, false, 0.0f, 0.0f},
        {"two above", 2.0f, false, 0.0f, 2.0f},
        {"a hair above counts as none", 0.005f, false, 0.0f, 0.0f},
        {"lifted by three with Shift", 0.0f, true, 3.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        StandAt(tank, from, c.heightBefore);
        const int32_t steps = m_History.GetCursor();
        SelectOnly({&tank});
        if (c.shift)
            m_Keyboard->KeyDown(kKeyShift);
        Drag(tVec3(step, 0, c.lift));
        m_Keyboard->KeyUp(kKeyShift);
        ASSERT_EQ(m_History.GetCursor(), steps + 1);
        const float ground = LevelGroundHeight(from.x + step, from.y);
        const float height = c.shift ? fromGround + c.lift - ground : c.heightAfter;
        EXPECT_NEAR(tank.GetPosition().x, from.x + step, 1e-3f);
        EXPECT_NEAR(tank.GetPosition().z, ground, 1e-3f);
        EXPECT_NEAR(tank.GetRelativeZ(), height, 1e-3f);
        EXPECT_NEAR(ModelHeight(tank), ground + height, 1e-3f);
        m_History.Undo();
        EXPECT_EQ(tank.GetPosition(), from);
        EXPECT_FLOAT_EQ(tank.GetRelativeZ(), c.heightBefore);
    }
}

// A place off the level is refused without Shift (the unit goes back where the drag took it from, and no
// step is made) and taken with it.
TEST_F(SampleEditorTools, OnlyShiftLetsADragLeaveTheLevel)
{
    cQVEntity& tank = Unit("tank1");
    const tVec3 from = tank.GetPosition();
    const tVec3 off(-from.x - 10.0f, 0, 0);
    for (bool shift : {false, true})
    {
        SCOPED_TRACE(shift ? "Shift" : "no Shift");
        StandAt(tank, from, 0.0f);
        const int32_t steps = m_History.GetCursor();
        SelectOnly({&tank});
        if (shift)
            m_Keyboard->KeyDown(kKeyShift);
        Drag(off);
        m_Keyboard->KeyUp(kKeyShift);
        if (shift)
        {
            EXPECT_EQ(m_History.GetCursor(), steps + 1);
            EXPECT_NEAR(tank.GetPosition().x, -10.0f, 1e-3f);
        }
        else
        {
            EXPECT_EQ(m_History.GetCursor(), steps);
            EXPECT_EQ(tank.GetPosition(), from);
            EXPECT_NEAR(tank.GetModel()->GetWorldMatrix()[12], from.x, 1e-3f);
        }
    }
}

namespace
{
// Stands for the mouse over the level: the point the test gives is what the pick hit, then checked.
class cPointedLevelPlaceTool : public cPlaceTool
{
public:
    using cPlaceTool::cPlaceTool;
    bool GetCursorPosition(tVec3& position) override
    {
        position = point;
        return CheckPosition(position);
    }
    tVec3 point;
};
} // namespace

// A click places the chosen template on the ground under the point, with a scale and turn drawn from the
// Random bar's values; a Redo makes the entity again with the same look. A point off the level places
// nothing.
TEST_F(SampleEditorTools, APlacedEntityStandsOnTheGroundWithTheDrawnLookEvenWhenRedone)
{
    cQVEntity& tank = Unit("tank1");
    cPointedLevelPlaceTool place(*m_Ctrl, m_History);
    place.SetTemplateSource([&] { return tank.GetEntityBase(); });
    tRandomPlacement values;
    values.MinScale = 0.9;
    values.MaxScale = 1.1;
    values.AboutY = true;
    place.SetRandomSource([&] { return values; });
    place.Activate();
    const int32_t before = EntityCount();
    for (const tVec3& off : {tVec3(-3, 40, 7), tVec3(40, 200, 0)})
    {
        place.point = off;
        place.OnToolEvent(kEditorEventPlaceLeftClick);
    }
    EXPECT_EQ(m_History.GetCount(), 0) << "a point off the level placed something";
    place.point = tVec3(40, 40, 7);
    place.OnToolEvent(kEditorEventPlaceLeftClick);
    ASSERT_EQ(m_History.GetCount(), 1);
    EXPECT_EQ(EntityCount(), before + 1);
    cEntity* placed = static_cast<cPlaceEntityStep*>(m_History.GetStep(0))->GetEntity();
    ASSERT_NE(placed, nullptr);
    EXPECT_NEAR(placed->GetPos().z, LevelGroundHeight(40, 40), 1e-4f);
    const tVec3 scale = placed->GetScale();
    const tQuat turn = placed->GetRot();
    m_History.Undo();
    m_History.Redo();
    placed = static_cast<cPlaceEntityStep*>(m_History.GetStep(0))->GetEntity();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetScale(), scale);
    EXPECT_EQ(placed->GetRot(), turn);
    // More clicks: each entity its own uniform scale in range and its own pure turn about y.
    std::set<float> scales;
    std::set<float> turns;
    for (int32_t i = 0; i < 12; ++i)
    {
        place.point = tVec3(20.0f + 5.0f * float(i), 60, 0);
        place.OnToolEvent(kEditorEventPlaceLeftClick);
        cEntity* next = static_cast<cPlaceEntityStep*>(m_History.GetUndoStep())->GetEntity();
        ASSERT_NE(next, nullptr);
        const tVec3 s = next->GetScale();
        EXPECT_EQ(s.x, s.y);
        EXPECT_EQ(s.x, s.z);
        EXPECT_GE(s.x, 0.895f);
        EXPECT_LE(s.x, 1.105f);
        EXPECT_EQ(next->GetRot().x, 0.0f);
        EXPECT_EQ(next->GetRot().z, 0.0f);
        scales.insert(s.x);
        turns.insert(next->GetRot().y);
    }
    EXPECT_GT(scales.size(), 3u);
    EXPECT_GT(turns.size(), 3u);
    place.Deactivate();
}

// A generator (the fences) draws the seed that lays out its pieces when it is made: its Alt copy takes
// its source's, and a Redo makes the copy with that seed again.
TEST_F(SampleEditorTools, AnAltCopyOfAFenceLaysOutItsPiecesAsItsSourceDoes)
{
    cQVEntity& fence = Unit("fence1");
    const cProperty* seed = fence.GetDescriptor()->FindProperty("RandSeed");
    ASSERT_NE(seed, nullptr);
    // A seed no new fence would draw.
    seed->SetInt(&fence, 4321);
    SelectOnly({&fence});
    m_Keyboard->KeyDown(kKeyAlt);
    Drag(tVec3(0, 6, 0));
    m_Keyboard->KeyUp(kKeyAlt);
    ASSERT_EQ(m_History.GetCount(), 2);
    auto* copyStep = static_cast<cPlaceEntityStep*>(m_History.GetStep(0));
    ASSERT_NE(copyStep->GetEntity(), nullptr);
    EXPECT_EQ(seed->GetInt(copyStep->GetEntity()), 4321);
    m_History.Undo();
    m_History.Undo();
    m_History.Redo();
    ASSERT_NE(copyStep->GetEntity(), nullptr);
    EXPECT_EQ(seed->GetInt(copyStep->GetEntity()), 4321);
}

// The resource table over the sample level: one row per template with its placed entities counted as a
// walk by hand counts them, the totals summing the rows; three clicks on a template of two entities select
// the first, the second, then the first again, each centred by the frame.
TEST_F(SampleEditorTools, TheResourceTableCountsTheLevelsEntitiesAndClicksCycleThroughThem)
{
    std::vector<cEntity*> selections;
    cResourceTableModel table;
    table.SetSelect([&](cEntity* entity) { selections.push_back(entity); });
    const int32_t rows = table.GetRowCount();
    const std::vector<tResourceEntry>& entries = table.GetEntries();
    ASSERT_EQ(rows, int32_t(entries.size()) + 2);
    std::map<std::string, int32_t> byHand;
    std::map<std::string, std::vector<cEntity*>> withModels;
    for (const tObjectRef<cEntity>& reference : World()->GetRegistry()->GetEntities())
        if (cEntity* entity = reference.Get())
        {
            ++byHand[entity->GetEntityBaseName().GetText()];
            if (entity->GetModel())
                withModels[entity->GetEntityBaseName().GetText()].push_back(entity);
        }
    ASSERT_EQ(entries.size(), byHand.size());
    int32_t total = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(entries[i].Count, byHand[entries[i].Name]) << entries[i].Name;
        EXPECT_EQ(table.GetCellValue(2, int32_t(i) + 1).Text(), std::to_string(entries[i].Count));
        EXPECT_GT(entries[i].EntityMemory, 0u) << entries[i].Name;
        total += entries[i].Count;
        if (i > 0)
        {
            EXPECT_LE(entries[i - 1].Class, entries[i].Class);
        }
    }
    EXPECT_GT(table.GetObjectsSized(), 0);
    EXPECT_EQ(table.GetCellValue(0, rows - 1).Text(), "Total(" + std::to_string(entries.size()) + ")");
    EXPECT_EQ(table.GetCellValue(2, rows - 1).Text(), std::to_string(total));
    // A template with two entities that have models.
    int32_t row = -1;
    for (size_t i = 0; i < entries.size() && row < 0; ++i)
        if (withModels[entries[i].Name].size() == 2)
            row = int32_t(i) + 1;
    ASSERT_GT(row, 0) << "no template of the sample has exactly two entities";
    const std::vector<cEntity*>& pair = withModels[entries[size_t(row - 1)].Name];
    for (int32_t click = 0; click < 3; ++click)
        table.OnRowSelected(row);
    EXPECT_EQ(selections, (std::vector<cEntity*>{pair[0], pair[1], pair[0]}));
    // Another row starts its own cycle; the header row selects nothing.
    table.OnRowSelected(row == 1 ? 2 : 1);
    table.OnRowSelected(row);
    EXPECT_EQ(selections.back(), pair[0]);
    const size_t before = selections.size();
    table.OnRowSelected(0);
    EXPECT_EQ(selections.size(), before);
}
