/*
 * Turns cursor movement into a ground point and a hovered entity, and mouse releases into
 * selections or a posted command. UpdatePosition runs the chain: m_GroundPos is found first, the
 * entity pick then searches round it, and the tooltip is written from the hovered entity. A press
 * stores where the drag met the ground; OnLeftUp compares that with m_GroundPos to tell a click
 * from a box, and Draw measures and re-anchors the box with it. Activate attaches the widget
 * handlers and the timer, and Deactivate takes them off again. An x of -1 marks a missing ground
 * point or drag start.
 */
#include "Source/UI/InGamePointer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Shell/Application.h"
#include "Libs/Engine/Entities/RayTest.h"
#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Engine/World/WorldViews.h"
#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/TextServer.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelParts.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Scene/BoundingBox.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TModel.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/HQ.h"
#include "Source/Game/Entities/Mine.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/InterfaceLookup.h"
#include "Source/UI/SelectionManager.h"
#include "Source/UI/TargetProviderParameter.h"

namespace
{
constexpr int32_t kInGameControlKey = 17;
constexpr int32_t kInGameEventMoved = 2;
constexpr int32_t kInGameEventLeftReleased = 12;
constexpr int32_t kInGameEventRightReleased = 16;
constexpr int32_t kInGameRealTimeMode = 1;
constexpr uint32_t kModelRenderUnpicked = 1;
constexpr uint32_t kNodeBranchUnpicked = 8;
constexpr float kDragLabelLayoutWidth = 10000.0f;
constexpr const char* kInGameLabelFont = "menu_10_white";

// Shared by all in-game pointers and empty until SetMiniMapToLevel installs a function, so it must
// be tested before it is called.
tMiniMapToLevel g_MiniMapToLevel;

// The member is a template argument, so the callback is bound to one method at compile time.
// RemoveInGameHandlers has to name the same member and event to find the listener again.
template <auto Member>
void AttachInGameHandler(cEventListenerList& list, int32_t event, cInGamePointer* pointer)
{
    list.AddListener(event, cEventListener::kAnySubId, new cEvent::cCallBackVoid(pointer, cEvent::Function<Member>()));
}

// The pixels the cursor positions count in, as the base pointer normalises them.
tVec2 InGameDisplaySize()
{
    cApplication* application = GetApplication();
    // Each side falls back by itself: a width of 0 gives 1024 even when the height is known.
    const float width = application != nullptr && application->GetAspectX() > 0 ? float(application->GetAspectX()) : 1024.0f;
    const float height = application != nullptr && application->GetAspectY() > 0 ? float(application->GetAspectY()) : 768.0f;
    return tVec2(width, height);
}

bool IsCursorOverWidgetNamed(const char* name)
{
    cVitrel* root = FindInterfaceRoot();
    cVitrelWidget* hovered = root != nullptr ? root->GetHovered() : nullptr;
    return hovered != nullptr && hovered->GetName() == name;
}

cTextView* InGameMainView()
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    return world != nullptr ? world->GetMainView() : nullptr;
}

bool InGameEmperorMode()
{
    const cQVGame* game = cQVGame::FindInstance();
    return game != nullptr && game->GetEmperorMode();
}


// Only what the player may point at: damageable things, mines and headquarters that show.
bool IsInGamePickCandidate(cEntity* entity)
{
    auto* qv = dynamic_cast<cQVEntity*>(entity);
    if (qv == nullptr || (dynamic_cast<cDamageableEntity*>(entity) == nullptr && dynamic_cast<cMine*>(entity) == nullptr &&
                          dynamic_cast<cHQ*>(entity) == nullptr))
        return false;
    // This test comes before the one for emperor mode, so an entity flagged invisible or
    // transparent for the pointer stays out of the pick in that mode too. Emperor mode lifts just
    // the IsVisible condition below.
    if (!qv->IsActive() || qv->GetInvisible() || qv->GetTransparentForPointer())
        return false;
    if (!qv->IsVisible() && !InGameEmperorMode())
        return false;
    if (auto* actor = dynamic_cast<cActorEntity*>(entity); actor != nullptr && !actor->GetDetectionState()->GetCanLook())
        return false;
    // PickHoveredEntity measures the candidate's model without a null test of its own, so an
    // entity without a model must be refused here.
    return qv->GetModel() != nullptr;
}


// The router class is looked up by name at run time. If it is not registered, the command is still
// dispatched, with kUnsetMessageType as its class id.
int32_t PointerCommandClassId()
{
    const cClassDescriptor* router = cClassRegistry::FindClass(cString("cUIMessageRouter"));
    return router != nullptr ? int32_t(router->GetClassId()) : kUnsetMessageType;
}
} // namespace

tVec3 PickGroundPoint(tVec2 p)
{
    // This value is returned when the maps, the view or the camera are missing, for instance while
    // a level is not yet set up. Callers test x against -1.
    tVec3 result(-1.0f, -1.0f, -1.0f);
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    if (world == nullptr || !world->GetMapsCreated())
        return result;
    cTextView* view = world->GetMainView();
    tRefPtr<cTCamera> camera = view != nullptr ? view->GetCamera() : tRefPtr<cTCamera>();
    if (!camera)
        return result;
    // Fractions from 0 to 1 become coordinates from -1 to 1. A cursor at (0.75, 0.25) gives (0.5,
    // 0.5), to the right of and above the centre.
    tVec2 ground;
    // The world's turn of the screen into the ground counts y up, the cursor down.
    world->PickGround(ground, camera, tVec2(2.0f * p.x - 1.0f, 1.0f - 2.0f * p.y));
    return tVec3(ground.x, ground.y, world->GetHeightAt(ground, true));
}

bool IsCursorOverMapButton() { return IsCursorOverWidgetNamed("MapButton"); }

bool IsCursorOverBackground() { return IsCursorOverWidgetNamed("Background"); }

void GetModelBounds(cTNode* node, tBoundingBox& box)
{
    if (node == nullptr)
        return;
    if (auto* model = dynamic_cast<cTModel*>(node); model != nullptr && (model->GetRenderFlags() & kModelRenderUnpicked) == 0)
        if (const tBoundingBox* world = model->GetWorldBoundingBox(); world != nullptr && world->valid != 0)
        {
            // The two opposite corners are enough to make the sum box enclose an axis-aligned box.
            // The caller passes a fresh box, whose valid field stays 0 if no model adds to it.
            box.AddPoint(world->min);
            box.AddPoint(world->max);
        }
    // The branch flag is tested on the children before descending, so the flag of the node first
    // passed in has no effect. A model left out by its render flag still has its children visited.
    for (cTNode* child : node->GetChildren())
        if (child && (child->GetNodeFlags() & kNodeBranchUnpicked) == 0)
            GetModelBounds(child, box);
}

void PostInterfaceCommand(cPointer* sender, int32_t commandId)
{
    // The parameter lives on this stack frame, so a receiver must read the sender from it during
    // Dispatch and must not keep its address.
    cTargetProviderParameter parameter(sender);
    GetMessageManager()->Dispatch(sender, PointerCommandClassId(), commandId, cString(kInterfaceCommandName), &parameter);
}

bool IsStandingVehicleWreck(cEntity* entity)
{
    // A null entity or one that is no vehicle ends as a null receiver and returns false, so
    // callers may pass the hovered entity unchecked.
    auto* vehicle = dynamic_cast<cVehicle*>(entity);
    cDRVehicle* receiver = vehicle != nullptr ? vehicle->GetVehicleDamageReceiver() : nullptr;
    return receiver != nullptr && !receiver->IsAlive() && receiver->GetActWreck()->GetHP() > 0.0f;
}

cSelectionManager* GetInGameSelection()
{
    // The cast of a null interface gives null as well, so callers need one test for both a missing
    // interface and one of another type.
    auto* ingame = dynamic_cast<cIngameUI*>(GetIngameInterface());
    return ingame != nullptr ? ingame->GetSelectionManager() : nullptr;
}

void SetMiniMapToLevel(tMiniMapToLevel convert) { g_MiniMapToLevel = std::move(convert); }

QV_DEFINE_DESCRIPTOR(cInGamePointer, cPointer, NotCreatable)

cInGamePointer::cInGamePointer(const cString& name) : cPointer(name) { EnableDragSelect(); }

cInGamePointer::~cInGamePointer()
{
    // The listeners hold a raw pointer to this object. A pointer destroyed while still active
    // would otherwise leave them calling into freed memory.
    if (m_HandlersAttached)
        RemoveInGameHandlers();
}

cEntity* cInGamePointer::GetHoveredEntity() const { return dynamic_cast<cEntity*>(GetHovered()); }

// Adds new listeners on each call without looking for old ones, so it must be paired with
// RemoveInGameHandlers. Two calls in a row would run each release twice.
void cInGamePointer::AttachInGameHandlers()
{
    if (cVitrelWidget* background = FindInterfaceWidget("MainViewport", "Background"))
    {
        AttachInGameHandler<&cInGamePointer::OnLeftUp>(background->GetEvents(), kInGameEventLeftReleased, this);
        AttachInGameHandler<&cInGamePointer::OnRightUp>(background->GetEvents(), kInGameEventRightReleased, this);
    }
    if (cVitrelWidget* mapButton = FindInterfaceWidget("MiniMapButtonScreen", "MapButton"))
    {
        // The map button also needs the moved event, because the ground point over it comes from
        // the minimap and has to follow the cursor there.
        AttachInGameHandler<&cInGamePointer::UpdatePosition>(mapButton->GetEvents(), kInGameEventMoved, this);
        AttachInGameHandler<&cInGamePointer::OnLeftUp>(mapButton->GetEvents(), kInGameEventLeftReleased, this);
        AttachInGameHandler<&cInGamePointer::OnRightUp>(mapButton->GetEvents(), kInGameEventRightReleased, this);
    }
    m_HandlersAttached = true;
}

void cInGamePointer::RemoveInGameHandlers()
{
    // The flag is cleared before the root is looked for, so the destructor does not try again once
    // the interface is gone.
    m_HandlersAttached = false;
    cVitrel* root = FindInterfaceRoot();
    if (root == nullptr)
        return;
    if (cVitrelWidget* background = root->FindWidget("MainViewport", "Background"))
    {
        RemoveInterfaceHandlers<&cInGamePointer::OnLeftUp>(background->GetEvents(), kInGameEventLeftReleased, this);
        RemoveInterfaceHandlers<&cInGamePointer::OnRightUp>(background->GetEvents(), kInGameEventRightReleased, this);
    }
    if (cVitrelWidget* mapButton = root->FindWidget("MiniMapButtonScreen", "MapButton"))
    {
        cEventListenerList& events = mapButton->GetEvents();
        RemoveInterfaceHandlers<&cInGamePointer::UpdatePosition>(events, kInGameEventMoved, this);
        RemoveInterfaceHandlers<&cInGamePointer::OnLeftUp>(events, kInGameEventLeftReleased, this);
        RemoveInterfaceHandlers<&cInGamePointer::OnRightUp>(events, kInGameEventRightReleased, this);
    }
}

void cInGamePointer::Activate(cPointer* previous)
{
    // The base is activated before the handlers and the timer are added. Deactivate undoes the
    // steps with the base last, so the events stop before the base state goes.
    cPointer::Activate(previous);
    AttachInGameHandlers();
    GetTimeManager()->AddTimer(kAnimLogicDomain, kHoverRate, kInGameRealTimeMode, this, &cInGamePointer::OnUpdateTimer);
}

void cInGamePointer::Deactivate()
{
    RemoveInGameHandlers();
    GetTimeManager()->RemoveTimer(this, &cInGamePointer::OnUpdateTimer);
    cPointer::Deactivate();
}

void cInGamePointer::SetDragStart(tVec2 pixels)
{
    // The base has to store the pixels first, since GetNormalizedDragStart on the next line is
    // derived from them.
    cPointer::SetDragStart(pixels);
    m_DragStartGroundPos = PickGroundPoint(GetNormalizedDragStart());
}

void cInGamePointer::TakeOver(cPointer* previous)
{
    cPointer::TakeOver(previous);
    // A change between two in-game pointers carries over the hovered entity, the ground point and
    // the start of a running drag. Without this the new pointer would hold no ground point until
    // its next update. Another kind of pointer has none of these to give.
    if (auto* inGame = dynamic_cast<cInGamePointer*>(previous))
    {
        SetHovered(inGame->GetHovered());
        m_GroundPos = inGame->m_GroundPos;
        m_DragStartGroundPos = inGame->m_DragStartGroundPos;
    }
}

void cInGamePointer::UpdateGroundPoint()
{
    if (IsCursorOverMapButton())
    {
        // Over the map button the level point comes from the minimap and not from the camera ray,
        // and its height is set to 0. Distances measured from such a point therefore leave out the
        // terrain height.
        const tVec2 level = g_MiniMapToLevel ? g_MiniMapToLevel(GetScreenPos()) : tVec2(-1.0f, -1.0f);
        m_GroundPos = g_MiniMapToLevel ? tVec3(level.x, level.y, 0.0f) : tVec3(-1.0f, -1.0f, -1.0f);
        return;
    }
    m_GroundPos = PickGroundPoint(GetNormalizedPos());
}

void cInGamePointer::UpdatePosition()
{
    cPointer::UpdatePosition();
    const tVec2 screen = GetScreenPos();
    // Outside the corner the base position has already moved, but ground point, hovered entity and
    // tooltip keep their last values. At (100, 600) the update goes on; at (300, 600) it stops
    // because x is not below 250.
    if (IsCursorOverMapButton() && !(screen.x < kMapCornerMaxX && screen.y > kMapCornerMinY))
        return;
    UpdateGroundPoint();
    PickHoveredEntity();
    UpdateToolTip();
}

void cInGamePointer::RefreshPick()
{
    // The pick searches round m_GroundPos, so the ground point must be renewed first. The tooltip
    // is left as it was.
    UpdateGroundPoint();
    PickHoveredEntity();
}

void cInGamePointer::PickHoveredEntity()
{
    cTextView* view = InGameMainView();
    // Away from the background widget the last hovered entity is kept and not cleared, so moving
    // over a panel or the minimap does not drop it.
    if (view == nullptr || !view->GetCamera() || !IsCursorOverBackground())
        return;
    ++m_PickWork.picks;
    const tVec2 at = GetNormalizedPos();
    // The ray counts y upwards and the cursor downwards, hence the flip.
    const tVec3 dir = view->GetPickRay(at.x, 1.0f - at.y);
    const tVec3 camPos = view->GetRayOrigin();
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    cSectorGrid* grid = world != nullptr ? world->GetEntityGrid() : nullptr;
    cEntity* chosen = nullptr;
    if (grid != nullptr)
    {
        const float d = (m_GroundPos - camPos).Length();
        tPtrArray<cEntity*> candidates{16};
        grid->NewQuery();
        // The radius grows with the distance from the camera to the ground point: 44 units away
        // gives a search radius of about 2, and 220 units about 10.
        grid->CollectInRadius(m_GroundPos, d * kPickRadiusFactor, candidates);
        float bestSquared = 0.0f;
        m_PickWork.candidates += candidates.GetCount();
        for (cEntity* candidate : candidates)
        {
            if (!IsInGamePickCandidate(candidate))
                continue;
            tBoundingBox box;
            GetModelBounds(candidate->GetModel().Get(), box);
            // A box without a single model has no usable corners, so its centre would mean
            // nothing.
            if (box.valid == 0)
                continue;
            const tVec3 centre = (box.min + box.max) * 0.5f;
            // Half the box diagonal, the radius of the sphere round the box. dc is the close
            // distance, one twenty-second of the camera distance but at least 1, which keeps small
            // far units easy to hit: 66 units away gives 3, 10 units away gives 1.
            const float r = (box.max - centre).Length();
            const float dc = std::max(1.0f, (camPos - centre).Length() / 22.0f);
            const float reach = std::max(dc, r);
            const tVec3 v = centre - camPos;
            // Taking away the part of v along the ray leaves the shortest offset from the ray to
            // the centre. This holds for a dir of length 1.
            const tVec3 off = v - dir * v.Dot(dir);
            const float s2 = off.Dot(off);
            // With dc 2 and r 5 the reach is 5. A ray passing 6 from the centre is dropped here
            // (25 <= 36), one passing 1.5 away counts as close (4 > 2.25), and one passing 3 away
            // goes on to the exact test.
            if (reach * reach <= s2)
                continue;
            if (dc * dc > s2)
            {
                // Among close passes the smallest offset from the ray wins, whatever the distance
                // to the camera.
                if (bestSquared == 0.0f || s2 < bestSquared)
                {
                    bestSquared = s2;
                    chosen = candidate;
                }
                continue;
            }
            // Reached by models larger than their close distance when the ray passes between the
            // two radii. A hit here takes precedence over an earlier close pass and ends the
            // search, so the order of the candidates matters.
            ++m_PickWork.exactTests;
            tRayHit hit;
            if (RayHitsNodeTree(hit, tRefPtr<cTNode>(candidate->GetModel().Get()), tRay{camPos, dir}, true, false))
            {
                chosen = candidate;
                break;
            }
        }
    }
    if (chosen != nullptr && chosen->GetEntityBaseName() == "SkyBox")
        chosen = nullptr;
    cEntity* previous = GetHoveredEntity();
    // Handlers are told about changes and not about each pick, so a cursor resting on one unit
    // sends nothing.
    if (chosen == previous)
        return;
    // The new entity is set before the message goes out, so a receiver finds it through
    // GetHoveredEntity and reads the old one from the parameter, which may be null.
    SetHovered(chosen);
    tMessageParameter<cEntity*> parameter(previous);
    GetMessageManager()->Dispatch(this, int32_t(cInGamePointer::GetClassDescriptor()->GetClassId()),
                                  kInGamePointerMsgHoveredChanged, cString(), &parameter);
}

void cInGamePointer::UpdateToolTip()
{
    cVitrelWidget* background = FindInterfaceWidget("MainViewport", "Background");
    if (background == nullptr || background->GetToolTip() == nullptr)
        return;
    // The text stays empty when nothing may be shown and is still written at the end. That clears
    // the tooltip of the entity hovered before.
    cString text;
    cEntity* hovered = GetHoveredEntity();
    cVitrelScreen* pointerScreen = FindInterfaceScreen("Pointer");
    const cEntityBase* base = hovered != nullptr ? hovered->GetEntityBase() : nullptr;
    auto* damageable = dynamic_cast<cDamageableEntity*>(hovered);
    const bool shows = base != nullptr && pointerScreen != nullptr && pointerScreen->IsActive() && !IsHidden() &&
                       !base->GetName().IsEmpty() && base->GetName() != "Unnamed" &&
                       (damageable == nullptr || damageable->IsAlive()) && !IsStandingVehicleWreck(hovered);
    if (shows)
    {
        text = base->GetName();
        cString identifier = base->GetStringID();
        identifier.MakeUpper();
        // The string id "abc" gives the key "#iABC_SPEC#". The line is added just when the text
        // server holds a non-empty text for it, and it is the key itself that is appended.
        const cString key = "#i" + identifier + "_SPEC#";
        cTextServer* texts = GetTextServer();
        if (texts != nullptr && texts->HasText(key) && !texts->GetText(key).IsEmpty())
            text += "\r\n#iMANAGEMENT_SPECIALS#: " + key;
        const cQVGame* game = cQVGame::FindInstance();
        if (game != nullptr && game->IsMultiplayer() && dynamic_cast<cHQ*>(hovered) != nullptr)
            text += "\r\n#iHQ_REINFORCEMENTS#:";
    }
    background->GetToolTip()->SetItemString(text, true);
}

void cInGamePointer::OnLeftDown()
{
    cPointer::OnLeftDown();
    // The stored ground point is taken instead of a new camera pick, so a press on the map button
    // starts from the minimap's level point.
    m_DragStartGroundPos = m_GroundPos;
}

void cInGamePointer::OnLeftUp()
{
    // Without a stored drag start there is no distance to judge, so the release goes to the base
    // alone and selects nothing here.
    if (GetDragStart().x == -1.0f)
    {
        cPointer::OnLeftUp();
        return;
    }
    const tVec3 apart = m_GroundPos - m_DragStartGroundPos;
    const float q = apart.Dot(apart);
    cSelectionManager* selection = GetInGameSelection();
    // Distances are compared squared: a move of (2, 2, 0) gives 8 and is a click, while (3, 0, 0)
    // gives 9 and is already a box.
    if (q < kClickSquaredDistance)
    {
        IInputQuery* input = GetInputQuery();
        const bool control = input != nullptr && input->IsKeyHeld(kInGameControlKey);
        if (!control && selection != nullptr)
        {
            // The pick is repeated because a unit may have moved under a resting cursor since the
            // last update. Empty ground passes null to the selection, while a hovered entity that
            // is no actor leaves the selection alone.
            PickHoveredEntity();
            cEntity* hovered = GetHoveredEntity();
            if (hovered == nullptr)
                selection->SelectByClick(nullptr);
            else if (auto* actor = dynamic_cast<cActorEntity*>(hovered))
                selection->SelectByClick(actor);
        }
    }
    else if (selection != nullptr)
        selection->SelectInRectangle(GetNormalizedDragStart(), GetNormalizedPos(), cString());
    // The base comes last, as the box selection above still reads the drag start.
    cPointer::OnLeftUp();
}

void cInGamePointer::OnRightUp()
{
    PostInterfaceCommand(this, kInterfaceCommandRightClick);
    cPointer::OnRightUp();
}

void cInGamePointer::OnLeftDoubleClick()
{
    cEntity* hovered = GetHoveredEntity();
    cSelectionManager* selection = GetInGameSelection();
    // The rectangle from (0, 0) to (1, 1) covers the whole screen, and the hovered entity's base
    // name goes along where a drawn box passes an empty one.
    if (hovered != nullptr && selection != nullptr)
        selection->SelectInRectangle(tVec2(0.0f, 0.0f), tVec2(1.0f, 1.0f), hovered->GetEntityBaseName());
}

void cInGamePointer::Draw()
{
    cPointer::Draw();
    // Emptied on each draw, so GetDragLabel does not return the label of a finished drag.
    m_DragLabel = cString();
    cVitrelScreen* pointerScreen = FindInterfaceScreen("Pointer");
    cTextRenderer* renderer = pointerScreen != nullptr ? pointerScreen->GetTextRenderer() : nullptr;
    if (renderer != nullptr)
        renderer->SelectFont(cString(kInGameLabelFont));
    if (!IsDragBoxActive())
        return;
    const tVec3 apart = m_GroundPos - m_DragStartGroundPos;
    const float d = std::sqrt(apart.Dot(apart));
    if (d > kDragLabelDistance)
    {
        char label[32];
        // Two decimals, so 7.5 units read as "7.50". The label is kept even without a renderer.
        std::snprintf(label, sizeof(label), "%4.2f", double(d));
        m_DragLabel = cString(label);
        if (renderer != nullptr)
        {
            const cWString wide(label);
            const float width = renderer->MeasureTextSize(wide).Width;
            const tVec2 start = GetDragStart();
            const tVec2 now = GetScreenPos();
            renderer->SetWrapWidth(kDragLabelLayoutWidth);
            // Half the text width is taken off so the label is centred on the box: with x from 100
            // to 300 and a width of 40 it starts at 180 and ends at 220.
            renderer->LayoutMarkedUpText(wide, (start.x + now.x - width) / 2.0f, (start.y + now.y) / 2.0f);
        }
    }
    // The box stays anchored to the ground where the drag began while the camera moves.
    cTextView* view = InGameMainView();
    if (view != nullptr && view->GetCamera() && m_DragStartGroundPos.x != -1.0f)
    {
        const tVec2 s = view->ProjectToScreen(m_DragStartGroundPos);
        const tVec2 size = InGameDisplaySize();
        // The projection counts y upwards, so (0.5, 0.25) on a 1024 by 768 display becomes (512,
        // 576). The base method is called directly because the override would pick the ground anew
        // and replace the anchor.
        cPointer::SetDragStart(tVec2(s.x * size.x, (1.0f - s.y) * size.y));
    }
}
