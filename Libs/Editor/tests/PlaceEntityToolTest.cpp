/*
 * Tests placing entities from a template, from the single undoable step up to the tool that reacts
 * to mouse events. A cPlaceEntityStep makes the entity and lists it, takes it away on Undo and
 * makes a new one on Redo. The tool asks its sources for the template and the list, finds the
 * point under the cursor, snaps it if wanted, consults the shared overlap check and pushes a step
 * onto the history. Its preview is a scene node that comes with mouse moves and goes when the tool
 * is deactivated.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/ObjectLists/EntityListTree.h"
#include "Libs/Editor/ObjectLists/OverlapCheck.h"
#include "Libs/Editor/Tools/PlaceEntityTool.h"
#include "Libs/Editor/Views/EditorMode.h"
#include "Libs/Editor/Views/EditorPick.h"
#include "Libs/Editor/tests/BoxedEntities.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"

namespace EditorTest
{
namespace
{
class PlaceEntityToolTest : public BoxedWorldFixture
{
protected:
    // The base fixture goes first because it provides m_Base. The template gets a model here so
    // that there is something to preview and a sphere to check for overlap.
    void SetUp() override
    {
        BoxedWorldFixture::SetUp();
        m_Base->SetModelName("rod1.boxmod");
        m_Ctrl = std::make_unique<cEditorCtrl>();
    }
    // Order matters: the history owns steps that were given the list's pointer, so it goes before
    // the list, and all of them go before the world does. The overlap check is shared by the whole
    // process, so its mode is put back to 0 for the next test.
    void TearDown() override
    {
        m_Ctrl.reset();
        m_History.reset();
        m_List.reset();
        cOverlapCheck::Get().SetMode(0);
        BoxedWorldFixture::TearDown();
    }
    static cEntity* Find(const cString& name) { return cWorld::GetCurrent()->GetRegistry()->FindByStringID(name); }
    // Compares addresses only and never follows the node, so a test may ask about a preview that
    // the tool has already dropped.
    static bool InScene(const cTNode* node)
    {
        for (const tNodeRef<cTNode>& root : cWorld::GetCurrent()->GetScene().GetRoots())
            if (root.Get() == node)
                return true;
        return false;
    }

    std::unique_ptr<cEntityListTree> m_List = std::make_unique<cEntityListTree>();
    std::unique_ptr<cUndoStack> m_History = std::make_unique<cUndoStack>();
    std::unique_ptr<cEditorCtrl> m_Ctrl;
};

// Stands for a level under the mouse: every position the test gives is a hit; the tool checks and snaps it.
class cPointedPlaceTool : public cPlaceEntityTool
{
public:
    using cPlaceEntityTool::cPlaceEntityTool;
    // Replaces the aiming through a viewport, which the control in these tests lacks. The point is
    // filled in on a miss too, so the tool has to go by HasHit.
    void PickCursorHit(EditorHit& hit) override
    {
        hit.HasHit = hits;
        hit.Point = point;
    }
    bool hits = true;
    tVec3 point;
};

TEST_F(PlaceEntityToolTest, PlaceUndoRedoMakesANewEntityUnderAFreshNameEachTime)
{
    // Takes the number 4, so the next entity made from the template becomes rock5.
    Make("rock4");
    auto owned = std::make_unique<cPlaceEntityStep>(m_Base, tVec3(5, 6, 0), m_List.get());
    cPlaceEntityStep* step = owned.get();
    // Push takes ownership and carries the step out at once. The raw pointer stays usable because
    // the history keeps the step through Undo for a later Redo.
    m_History->Push(std::move(owned));
    EXPECT_EQ(std::string(step->GetName().GetText()), "Place entity");
    cEntity* first = step->GetEntity();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first->GetStringID().GetText()), "rock5");
    EXPECT_EQ(first->GetPos().x, 5.0f);
    EXPECT_EQ(m_List->FindItemByObject(first)->GetPath(), cString("rock5"));
    const tObjectRef<cEntity> firstRef(first);
    m_History->Undo();
    // The reference empties when its entity is destroyed, which shows that Undo does more than
    // hide it.
    EXPECT_EQ(firstRef.Get(), nullptr);
    EXPECT_EQ(m_List->GetRoot()->GetItems().GetCount(), 0);
    m_History->Redo();
    cEntity* second = step->GetEntity();
    ASSERT_NE(second, nullptr);
    // Undo freed the name, so the search for a free one arrives at rock5 again, though for a
    // different entity.
    EXPECT_EQ(std::string(second->GetStringID().GetText()), "rock5");
    EXPECT_EQ(step->GetPlacedName(), cString("rock5"));
    EXPECT_NE(m_List->FindItemByObject(second), nullptr);
}

// The look given after the click (a random scale and turn) belongs to the step: the entity a Redo makes
// anew has it too; a step given a scale alone leaves the template's turn.
TEST_F(PlaceEntityToolTest, ALookKeptByThePlaceStepIsTheRedoneEntitysToo)
{
    const tQuat turn = tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, 1.25f);
    const struct
    {
        const char* what;
        std::optional<tQuat> rotation;
    } cases[] = {{"scale and turn", turn}, {"scale alone", std::nullopt}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto owned = std::make_unique<cPlaceEntityStep>(m_Base, tVec3(1, 2, 0), m_List.get());
        cPlaceEntityStep* step = owned.get();
        m_History->Push(std::move(owned));
        // Read before KeepLook, as the value to expect when no rotation is given.
        const tQuat templateTurn = step->GetEntity()->GetRot();
        step->KeepLook(tVec3(1.5f, 1.5f, 1.5f), c.rotation);
        // KeepLook changes the entity already standing as well as what a Redo will apply.
        EXPECT_EQ(step->GetEntity()->GetScale(), tVec3(1.5f, 1.5f, 1.5f));
        m_History->Undo();
        m_History->Redo();
        ASSERT_NE(step->GetEntity(), nullptr);
        EXPECT_EQ(step->GetEntity()->GetScale(), tVec3(1.5f, 1.5f, 1.5f));
        EXPECT_EQ(step->GetEntity()->GetRot(), c.rotation.value_or(templateTurn));
        EXPECT_EQ(step->GetEntity()->GetPos(), tVec3(1, 2, 0));
    }
}

TEST_F(PlaceEntityToolTest, UndoFindsThePlacedEntityByReferenceElseByItsSavedName)
{
    cPlaceEntityStep step(m_Base, tVec3(), m_List.get());
    ASSERT_TRUE(step.Do());
    cEntity* placed = step.GetEntity();
    // The saved name no longer fits, so this Undo can find the entity only by its reference.
    placed->SetStringID("renamed");
    step.Undo();
    EXPECT_EQ(Find("renamed"), nullptr);

    ASSERT_TRUE(step.Do());
    const cString name = step.GetPlacedName();
    // Now the opposite: the placed entity is taken off the list and another one is listed under
    // its saved name. Undo has to find and remove that one by name.
    m_List->RemoveObjectFromList(step.GetEntity());
    cEntity* heir = Make("x");
    heir->SetStringID(name);
    ASSERT_TRUE(m_List->AddEntity(heir));
    step.Undo();
    EXPECT_EQ(Find(name), nullptr);
    EXPECT_EQ(m_List->GetRoot()->GetItems().GetCount(), 0);
}

TEST_F(PlaceEntityToolTest, WithoutATemplateOrAHitTheToolPlacesNothing)
{
    cEntityBase* chosen = nullptr;
    cPointedPlaceTool tool(*m_Ctrl, *m_History);
    // Captured by reference, so changing the variable changes the template the tool sees at its
    // next event.
    tool.SetTemplateSource([&] { return chosen; });
    tool.Activate();
    tool.OnToolEvent(kEditorEventPlaceLeftClick);
    EXPECT_EQ(m_History->GetCount(), 0);
    chosen = m_Base;
    tool.hits = false;
    tool.OnToolEvent(kEditorEventPlaceLeftClick);
    EXPECT_EQ(m_History->GetCount(), 0);
    // Nothing under the real mouse either: this control has no viewport to aim through.
    cPlaceEntityTool plain(*m_Ctrl, *m_History);
    plain.SetTemplateSource([&] { return chosen; });
    plain.OnToolEvent(kEditorEventPlaceLeftClick);
    EXPECT_EQ(m_History->GetCount(), 0);
    // With both a template and a hit the same click places, which proves that the earlier refusals
    // came from what was lacking. No list source is set, and the step is still pushed.
    tool.hits = true;
    tool.point = tVec3(3, 4, 0);
    tool.OnToolEvent(kEditorEventPlaceLeftClick);
    ASSERT_EQ(m_History->GetCount(), 1);
    tool.Deactivate();
}

TEST_F(PlaceEntityToolTest, ThePreviewFollowsTheChosenTemplateAndGoesWithTheTool)
{
    cEntityBase* chosen = m_Base;
    cEntityBase* bare = m_Game->GetBaseHolder()->CreateBase("marker", "cEntityBase");
    cPointedPlaceTool tool(*m_Ctrl, *m_History);
    tool.SetTemplateSource([&] { return chosen; });
    tool.SetListSource([&] { return m_List.get(); });
    tool.Activate();
    tool.point = tVec3(7, 8, 0);
    tool.OnToolEvent(kEditorEventPlaceMouseMoved);
    cTGroup* preview = tool.GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(InScene(preview));
    // Elements 12 and 13 of the matrix hold the x and y of the translation.
    EXPECT_EQ(preview->GetLocalMatrix()[12], 7.0f);
    ASSERT_FALSE(preview->GetModels().IsEmpty());
    EXPECT_EQ(preview->GetModels()[0]->GetColor(), kPlacePreviewColour);

    // A template without a model: no preview, and a click still places.
    chosen = bare;
    // The template is asked for again on each move, so a change of choice shows at the next mouse
    // event and not before.
    tool.OnToolEvent(kEditorEventPlaceMouseMoved);
    EXPECT_EQ(tool.GetPreview(), nullptr);
    EXPECT_FALSE(InScene(preview));
    tool.OnToolEvent(kEditorEventPlaceLeftClick);
    EXPECT_EQ(m_History->GetCount(), 1);
    EXPECT_EQ(m_List->GetRoot()->GetItems().GetCount(), 1);

    chosen = m_Base;
    tool.OnToolEvent(kEditorEventPlaceMouseMoved);
    preview = tool.GetPreview();
    ASSERT_NE(preview, nullptr);
    // Deactivating must take the node out of the scene as well as forget it, or a ghost of the
    // template would stay behind. The next activation builds a new one on the first move.
    tool.Deactivate();
    EXPECT_FALSE(InScene(preview));
    EXPECT_EQ(tool.GetPreview(), nullptr);
    tool.Activate();
    tool.OnToolEvent(kEditorEventPlaceMouseMoved);
    ASSERT_NE(tool.GetPreview(), nullptr);
    EXPECT_TRUE(InScene(tool.GetPreview()));
    tool.Deactivate();
}

TEST_F(PlaceEntityToolTest, TheCheckersRefusingModeKeepsAClickOnATakenSpotFromPlacing)
{
    MakeWith("rock1", "rod1.boxmod", tVec3(0, 0, 0));
    cPointedPlaceTool tool(*m_Ctrl, *m_History);
    tool.SetTemplateSource([&] { return m_Base; });
    tool.Activate();
    struct Row
    {
        int32_t mode;
        float x;
        int32_t steps;
    };
    // The step counts add up over the rows. At x = 0.5 the spheres of radius 1 overlap: mode 2
    // refuses the click (0 steps), mode 1 lets it through (1). At x = 50 the place is free, so
    // mode 2 places as well (2).
    const Row rows[] = {{2, 0.5f, 0}, {1, 0.5f, 1}, {2, 50.0f, 2}};
    for (const Row& row : rows)
    {
        cOverlapCheck::Get().SetMode(row.mode);
        tool.point = tVec3(row.x, 0, 0);
        tool.OnToolEvent(kEditorEventPlaceLeftClick);
        EXPECT_EQ(m_History->GetCount(), row.steps) << row.mode << " " << row.x;
    }
    tool.Deactivate();
}
// Snapping on, two clicks inside one cell (of 1 by 1 by 1) both land on its grid point, each entity under
// a name of its own; the preview stands on the snapped point too. Off, a click keeps its point.
TEST_F(PlaceEntityToolTest, WithSnappingTwoClicksInOneCellPlaceTwoEntitiesOnItsGridPoint)
{
    // A grid size of 10 gives a snapping step of 1.
    m_Ctrl->SetGridSize(tVec3(10, 10, 10));
    m_Ctrl->m_SnapToGrid = true;
    cPointedPlaceTool tool(*m_Ctrl, *m_History);
    tool.SetTemplateSource([&] { return m_Base; });
    tool.SetListSource([&] { return m_List.get(); });
    tool.Activate();
    tool.point = tVec3(3.4f, 4.6f, 0.2f);
    tool.OnToolEvent(kEditorEventPlaceMouseMoved);
    ASSERT_NE(tool.GetPreview(), nullptr);
    EXPECT_EQ(tool.GetPreview()->GetLocalMatrix()[12], 3.0f);
    EXPECT_EQ(tool.GetPreview()->GetLocalMatrix()[13], 5.0f);
    std::vector<std::string> names;
    // Snapping goes to the nearest grid point, not downwards: 4.6 and 5.4 both become 5, and 3.4
    // and 2.6 both become 3. The second click lands exactly on the first entity and still places,
    // because the overlap check is at mode 0.
    for (const tVec3& point : {tVec3(3.4f, 4.6f, 0.2f), tVec3(2.6f, 5.4f, -0.3f)})
    {
        tool.point = point;
        tool.OnToolEvent(kEditorEventPlaceLeftClick);
        ASSERT_NE(tool.GetJustPlaced(), nullptr);
        cEntity* placed = tool.GetJustPlaced()->GetEntity();
        EXPECT_EQ(placed->GetPos(), tVec3(3, 5, 0));
        names.emplace_back(placed->GetStringID().GetText());
    }
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(names[0], names[1]);
    // The same point as the first click, now kept with its fractions.
    m_Ctrl->m_SnapToGrid = false;
    tool.point = tVec3(3.4f, 4.6f, 0.2f);
    tool.OnToolEvent(kEditorEventPlaceLeftClick);
    ASSERT_NE(tool.GetJustPlaced(), nullptr);
    EXPECT_EQ(tool.GetJustPlaced()->GetEntity()->GetPos(), tVec3(3.4f, 4.6f, 0.2f));
    tool.Deactivate();
}
} // namespace
} // namespace EditorTest
