/*
 * Turns the mouse into an animated cursor, press messages and a drag box. Construction loads a
 * cursor set from an interface widget, groups its names into animations and starts a timer that
 * steps the current one. Activation shows the set and hooks the pointer to widget events. Those
 * handlers read the position before they send a message, and they share the last button, the press
 * time and the drag start with the release and double-click code. Draw then picks the cursor for
 * the current frame and places whatever follows the mouse. Animation frames are indexes into the
 * cursor set, so the set must be filled before animations are built.
 */
#include "Source/UI/Pointer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Libs/Engine/Shell/Application.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Scene/TSprite.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/UI/InterfaceLookup.h"

namespace
{
constexpr int32_t kPointerShiftKey = 16;
constexpr int32_t kPointerControlKey = 17;
// Widget events of the interface library.
constexpr int32_t kEventEnter = 0;
constexpr int32_t kEventLeave = 1;
constexpr int32_t kEventRootMouseUpdate = 6;
constexpr int32_t kEventLeftPressed = 11;
constexpr int32_t kEventRightPressed = 15;
constexpr int32_t kEventDoubleClick = 17;
constexpr float kAnimationRate = 10.0f;
constexpr int32_t kRealTimeMode = 1;

// Shared by all cursor sets: while it is true, Apply returns before touching the desktop's cursor.
bool g_WindowsArrow = false;

// The callback is given the bare pointer object, so RemoveHandlers has to run before an active
// pointer goes away; the destructor sees to that.
template <auto Member>
void AttachPointerHandler(cEventListenerList& list, int32_t event, cPointer* pointer)
{
    list.AddListener(event, cEventListener::kAnySubId, new cEvent::cCallBackVoid(pointer, cEvent::Function<Member>()));
}

// Each side falls back by itself to 1024 or 768 when its aspect value is missing or not positive,
// so callers can divide by the result.
tVec2 DisplaySize()
{
    cApplication* application = GetApplication();
    const float width = application != nullptr && application->GetAspectX() > 0 ? float(application->GetAspectX()) : 1024.0f;
    const float height = application != nullptr && application->GetAspectY() > 0 ? float(application->GetAspectY()) : 768.0f;
    return tVec2(width, height);
}

// Without a scheduler the time is 0.
float AnimLogicNow()
{
    cScheduler* scheduler = GetTimeManager();
    return scheduler != nullptr ? scheduler->GetTime(kAnimLogicDomain) : 0.0f;
}
} // namespace

bool ITargetProvider::IsControlHeld()
{
    IInputQuery* input = GetInputQuery();
    return input != nullptr && input->IsKeyHeld(kPointerControlKey);
}

bool ITargetProvider::IsShiftHeld()
{
    IInputQuery* input = GetInputQuery();
    return input != nullptr && input->IsKeyHeld(kPointerShiftKey);
}

// The arrow is set when turning the mode off too; a cursor set takes the desktop back at its next
// Apply, for instance through the next Draw.
void UseWindowsArrowCursor(bool use)
{
    g_WindowsArrow = use;
    Platform::Cursors& cursors = Platform::GetCursors();
    cursors.Set(cursors.Arrow());
}

bool IsWindowsArrowCursorUsed() { return g_WindowsArrow; }

// The set owns the cursors it loaded and releases them here, so an id taken from GetCursor must
// not be used after the set is gone.
cCursorSet::~cCursorSet()
{
    Platform::Cursors& cursors = Platform::GetCursors();
    for (const auto& [name, cursor] : m_Cursors)
        cursors.Release(cursor);
}

bool cCursorSet::AddCursor(const cString& file, const cString& name)
{
    std::string error;
    const Platform::CursorId cursor = Platform::GetCursors().LoadFromFile(file.GetText(), error);
    if (cursor == Platform::kNoCursor)
        return false;
    // Failed files leave no gap, so an index in the set can differ from the index in the widget's
    // list.
    m_Cursors.emplace_back(name, cursor);
    return true;
}

void cCursorSet::SelectIndex(int32_t index)
{
    m_Current = index >= 0 && index < GetCount() ? m_Cursors[size_t(index)].second : Platform::kNoCursor;
    Apply(false);
}

void cCursorSet::SelectName(const cString& name)
{
    // The search stops at the first match, and an unknown name becomes -1, which shows no cursor.
    auto found = std::find_if(m_Cursors.begin(), m_Cursors.end(), [&name](const auto& item) { return item.first == name; });
    SelectIndex(found == m_Cursors.end() ? -1 : int32_t(found - m_Cursors.begin()));
}

void cCursorSet::Apply(bool force)
{
    if (g_WindowsArrow || !m_EverShown)
        return;
    // Being hidden overrides the selection without losing it: m_Current stays, and Show brings the
    // same cursor back.
    const Platform::CursorId shown = m_Visible ? m_Current : Platform::kNoCursor;
    Platform::Cursors& cursors = Platform::GetCursors();
    // Comparing first avoids setting the same cursor again on each call, as Draw gets here through
    // SelectIndex whether or not the frame changed.
    if (force || cursors.Get() != shown)
        cursors.Set(shown);
}

void cCursorSet::Show()
{
    m_Visible = true;
    m_EverShown = true;
    Apply(false);
}

void cCursorSet::Hide()
{
    m_Visible = false;
    Apply(false);
}

// Walks the names once, growing one open group and closing it when the key changes. "E_walk1",
// "E_walk2", "E_stop1" give "walk" with first frame 0 and 2 frames, then "stop" with first frame 2
// and 1 frame; both have flagE set. A key that returns after another one starts a new group.
std::vector<cPointerAnimation> GroupCursorAnimations(const std::vector<cString>& cursorNames)
{
    std::vector<cPointerAnimation> animations;
    cPointerAnimation collecting;
    for (size_t i = 0; i < cursorNames.size(); ++i)
    {
        const std::string name = cursorNames[i].GetText();
        const size_t length = name.size();
        const size_t underscore = name.find('_');
        // Without an underscore the key starts at the first character and there is no prefix, so
        // both flags stay false.
        const size_t keyStart = underscore == std::string::npos ? 0 : underscore + 1;
        // A name too short for a key after its "_" has an empty key.
        const std::string key = length > keyStart ? name.substr(keyStart, length - 1 - keyStart) : std::string();
        // An empty group name means that no group is open, so an empty key can't extend it.
        if (!collecting.name.IsEmpty() && key == collecting.name.GetText())
        {
            ++collecting.frameCount;
            continue;
        }
        if (!collecting.name.IsEmpty())
            animations.push_back(collecting);
        const std::string prefix = underscore == std::string::npos ? std::string() : name.substr(0, underscore);
        collecting = cPointerAnimation();
        collecting.firstFrame = int32_t(i);
        collecting.currentFrame = int32_t(i);
        collecting.frameCount = 1;
        collecting.flagE = prefix.find('E') != std::string::npos;
        collecting.flagT = prefix.find('T') != std::string::npos;
        // Cuts at fixed places, unlike the key: for "E_walk1" (length 7) it takes 4 characters
        // from index 2, "walk", which equals the key because the prefix is one character long.
        // Names of 3 characters or fewer get an empty name, and such a group is dropped instead of
        // stored.
        collecting.name = cString(length > 3 ? name.substr(2, length - 3).c_str() : "");
    }
    // The last group has no following name to close it, so it is stored here.
    if (!collecting.name.IsEmpty())
        animations.push_back(collecting);
    return animations;
}

void cPointer::DescribeClass(cClassDescriptor&) {}

QV_DEFINE_DESCRIPTOR(cPointer, cReferencedObject, NotCreatable, &cPointer::DescribeClass)

cPointer::cPointer(const cString& name) : m_CursorSet(std::make_unique<cCursorSet>()), m_Name(name)
{
    m_PointerScreen = FindInterfaceScreen("Pointer");
    if (cVitrelWidget* widget = FindInterfaceWidget("Pointer", name))
        for (int32_t i = 0; i < widget->GetListItemCount(); ++i)
            m_CursorSet->AddCursor(widget->GetListItemValue(i), widget->GetListItemName(i));
    // The set has not been shown yet, so this marks it hidden without changing the desktop's
    // cursor.
    m_CursorSet->Hide();
    m_SelectionBoxWidget = FindInterfaceWidget("PointerBack", "SelectionBox");
    BuildAnimations();
    // The front animation is the default; with no widget or no loaded cursors there is none, and
    // Draw and StepAnimation both cope with null.
    m_CurrentAnimation = m_Animations.empty() ? nullptr : m_Animations.front().get();
    m_DragBoxSprite = tRefPtr<cTSprite>(new cTSprite());
    m_DragBoxSprite->m_Color = kDragBoxColour;
    GetTimeManager()->AddTimer(kAnimLogicDomain, kAnimationRate, kRealTimeMode, this, &cPointer::StepAnimation);
}

cPointer::~cPointer()
{
    // The timer calls back into this object, so it has to go before the members do.
    GetTimeManager()->RemoveTimers(this);
    if (m_Active)
        RemoveHandlers();
}

// Holds until the next Draw, which selects by the current animation's frame again.
void cPointer::SelectCursor(const cString& name) { m_CursorSet->SelectName(name); }

void cPointer::SetDragStart(tVec2 pixels)
{
    m_DragStart = pixels;
    const tVec2 size = DisplaySize();
    // An x of -1 means no drag; it is passed on as -1 rather than divided into a small negative
    // fraction.
    m_NormalizedDragStart = pixels.x == -1.0f ? tVec2(-1.0f, -1.0f) : tVec2(pixels.x / size.x, pixels.y / size.y);
}

void cPointer::AddAnimation(const cString& name, int32_t firstFrame, int32_t frameCount, bool flagE, bool flagT)
{
    auto animation = std::make_unique<cPointerAnimation>();
    animation->name = name;
    animation->firstFrame = firstFrame;
    animation->currentFrame = firstFrame;
    animation->frameCount = frameCount;
    animation->flagE = flagE;
    animation->flagT = flagT;
    // Draw adds this offset to the mouse position. While the constructor runs, the set's position
    // is still zero and so is the offset; an animation added later gets the negated position of
    // that moment.
    const tVec2 position = m_CursorSet->GetPosition();
    animation->offset = tVec2(-position.x, -position.y);
    m_Animations.push_back(std::move(animation));
}

void cPointer::BuildAnimations()
{
    std::vector<cString> names;
    // Names are read back from the set, not from the widget, so frame numbers match the cursors
    // that did load.
    for (int32_t i = 0; i < m_CursorSet->GetCount(); ++i)
        names.push_back(m_CursorSet->GetName(i));
    for (const cPointerAnimation& animation : GroupCursorAnimations(names))
        AddAnimation(animation.name, animation.firstFrame, animation.frameCount, animation.flagE, animation.flagT);
}

cPointerAnimation* cPointer::FindAnimation(const cString& name) const
{
    for (const auto& animation : m_Animations)
        if (animation->name == name)
            return animation.get();
    return nullptr;
}

// An unknown name clears the current animation, and Draw then shows no cursor. A known one goes on
// from the frame where it last stopped. The bare pointer stays valid when more animations are
// added, because each is allocated separately.
void cPointer::SelectAnimation(const cString& name) { m_CurrentAnimation = FindAnimation(name); }

bool cPointer::AnimationHasE(const cString& name) const
{
    const cPointerAnimation* animation = FindAnimation(name);
    return animation != nullptr && animation->flagE;
}

bool cPointer::AnimationHasT(const cString& name) const
{
    const cPointerAnimation* animation = FindAnimation(name);
    return animation != nullptr && animation->flagT;
}

void cPointer::StepAnimation(float)
{
    cPointerAnimation* animation = m_CurrentAnimation;
    if (animation == nullptr)
        return;
    ++animation->currentFrame;
    // With first frame 4 and 3 frames the sequence is 4, 5, 6, then 7 wraps to 4.
    if (animation->currentFrame >= animation->firstFrame + animation->frameCount)
        animation->currentFrame = animation->firstFrame;
}

bool cPointer::IsDragBoxActive() const
{
    if (m_DragStart.x == -1.0f)
        return false;
    const float dx = std::fabs(m_DragStart.x - m_ScreenPos.x);
    const float dy = std::fabs(m_DragStart.y - m_ScreenPos.y);
    // Offsets of 20 and 20 give 20 + 6.57 = 26.57 and show the box; 24 and 3 give 24.99 and do
    // not.
    return std::max(dx, dy) + kDragBoxMinorWeight * std::min(dx, dy) > kDragBoxDistance;
}

// Both buttons share one press time, so pressing the second while the first is held restarts the
// measure for both.
bool cPointer::IsLongPress() const { return AnimLogicNow() - m_LastPressTime > kLongPressSeconds; }

void cPointer::OnUpdateTimer(float) { UpdatePosition(); }

void cPointer::UpdatePosition()
{
    IInputQuery* input = GetInputQuery();
    // Without an input query the last known position stays in place.
    if (input == nullptr)
        return;
    m_ScreenPos = tVec2(input->ScreenPosition().x, input->ScreenPosition().y);
    const tVec2 size = DisplaySize();
    m_NormalizedPos = tVec2(m_ScreenPos.x / size.x, m_ScreenPos.y / size.y);
}

void cPointer::Draw()
{
    // The selection runs even when nothing is to be shown, because index -1 is what takes the
    // cursor off the screen.
    const bool shows = m_PointerScreen != nullptr && m_PointerScreen->IsActive() && !m_Hidden && m_CurrentAnimation != nullptr;
    m_CursorSet->SelectIndex(shows ? m_CurrentAnimation->currentFrame : -1);
    const tVec2 offset = m_CurrentAnimation != nullptr ? m_CurrentAnimation->offset : tVec2::Zero;
    m_CursorSet->SetPosition(offset.x + m_ScreenPos.x, offset.y + m_ScreenPos.y);
    PlaceAttachedImage();
    if (IsDragBoxActive())
    {
        m_DragBoxSprite->m_Position = m_DragStart;
        // The size is signed: a drag from (100, 100) to (60, 150) gives (-40, 50). The box does
        // not depend on the pointer being hidden.
        m_DragBoxSprite->m_Size = tVec2(m_ScreenPos.x - m_DragStart.x, m_ScreenPos.y - m_DragStart.y);
        m_DragBoxSprite->Draw();
    }
}

void cPointer::PlaceAttachedImage()
{
    // The cast gives null both for no attached widget and for one that is not an image, so such a
    // widget is shown but not moved.
    auto* image = dynamic_cast<cVitrelImage*>(m_AttachedImage);
    if (image == nullptr)
        return;
    // Halves are cut to whole pixels: a width of 33 shifts the image left by 16.
    const int32_t halfWidth = int32_t(image->GetWidth()) / 2;
    const int32_t halfHeight = int32_t(image->GetHeight()) / 2;
    image->SetWidgetPos(m_ScreenPos.x - float(halfWidth), m_ScreenPos.y - float(halfHeight));
}

void cPointer::AttachImage(const cString& widgetName, const cString& pictureFile)
{
    // Hides the earlier widget first, so a name that is not found leaves nothing attached.
    DetachImage();
    m_AttachedImage = FindInterfaceWidget("Pointer", widgetName);
    if (m_AttachedImage == nullptr)
        return;
    m_AttachedImage->Show(true);
    if (auto* image = dynamic_cast<cVitrelImage*>(m_AttachedImage))
        image->SetImageFile(pictureFile);
    // Placed at once, so the image does not wait at its old place for the next Draw.
    PlaceAttachedImage();
}

void cPointer::DetachImage()
{
    if (m_AttachedImage != nullptr)
        m_AttachedImage->Show(false);
    m_AttachedImage = nullptr;
}

void cPointer::SendPointerMessage(int32_t number)
{
    tMessageParameter<float> parameter(kPointerMessageValue);
    // Sent under cPointer's own class id even from a derived pointer, so receivers register for
    // one class. The parameter lives on the stack, and a receiver must not keep its address.
    GetMessageManager()->Dispatch(this, int32_t(cPointer::GetClassDescriptor()->GetClassId()), number, cString(),
                                  &parameter);
}

void cPointer::OnLeftDown()
{
    UpdatePosition();
    if (m_DragSelectEnabled)
    {
        m_DragStart = m_ScreenPos;
        m_NormalizedDragStart = m_NormalizedPos;
    }
    // Receivers run before the button and press time are stored, so during this message
    // IsLongPress still measures from the previous press.
    SendPointerMessage(kPointerMsgLeftDown);
    m_LastButton = 0;
    m_LastPressTime = AnimLogicNow();
}

void cPointer::OnLeftUp()
{
    UpdatePosition();
    // The drag is cleared before the message goes out, so a receiver that asks for the drag start
    // gets (-1, -1).
    m_DragStart = tVec2(-1.0f, -1.0f);
    m_NormalizedDragStart = tVec2(-1.0f, -1.0f);
    SendPointerMessage(kPointerMsgLeftUp);
    // A long press sends two messages, the plain release first. Exactly 0.5 seconds is not yet
    // long.
    if (IsLongPress())
        SendPointerMessage(kPointerMsgLeftLongPress);
}

void cPointer::OnRightDown()
{
    UpdatePosition();
    SendPointerMessage(kPointerMsgRightDown);
    m_LastButton = 1;
    m_LastPressTime = AnimLogicNow();
}

void cPointer::OnRightUp()
{
    UpdatePosition();
    SendPointerMessage(kPointerMsgRightUp);
    if (IsLongPress())
        SendPointerMessage(kPointerMsgRightLongPress);
}

void cPointer::OnDoubleClick()
{
    UpdatePosition();
    if (m_LastButton == 0)
        OnLeftDoubleClick();
    else if (m_LastButton == 1)
        OnRightDoubleClick();
    // Forgets the button, so another double click without a press between them calls neither
    // handler.
    m_LastButton = -1;
}

void cPointer::TakeOver(cPointer* previous)
{
    m_ScreenPos = previous->GetScreenPos();
    // Goes through SetDragStart so that the fractions are worked out again and a drag in progress
    // survives the change of pointer.
    SetDragStart(previous->GetDragStart());
}

void cPointer::AttachHandlers()
{
    AttachPointerHandler<&cPointer::UpdatePosition>(GetInterfaceRoot()->GetEvents(), kEventRootMouseUpdate, this);
    // A widget the layout lacks is skipped, and its events do not reach the pointer.
    if (cVitrelWidget* background = FindInterfaceWidget("MainViewport", "Background"))
    {
        AttachPointerHandler<&cPointer::OnLeftDown>(background->GetEvents(), kEventLeftPressed, this);
        AttachPointerHandler<&cPointer::OnRightDown>(background->GetEvents(), kEventRightPressed, this);
    }
    if (cVitrelWidget* mapButton = FindInterfaceWidget("MiniMapButtonScreen", "MapButton"))
        AttachPointerHandler<&cPointer::OnRightDown>(mapButton->GetEvents(), kEventRightPressed, this);
    if (cVitrelWidget* background = FindInterfaceWidget("MainViewport", "Background"))
    {
        AttachPointerHandler<&cPointer::OnDoubleClick>(background->GetEvents(), kEventDoubleClick, this);
        AttachPointerHandler<&cPointer::OnEnter>(background->GetEvents(), kEventEnter, this);
        AttachPointerHandler<&cPointer::OnLeave>(background->GetEvents(), kEventLeave, this);
    }
}

void cPointer::RemoveHandlers()
{
    // The root may already be gone at shutdown, and then there is nothing to detach from. Whatever
    // AttachHandlers adds needs its counterpart here, with the same member and event.
    cVitrel* root = FindInterfaceRoot();
    if (root == nullptr)
        return;
    RemoveInterfaceHandlers<&cPointer::UpdatePosition>(root->GetEvents(), kEventRootMouseUpdate, this);
    if (cVitrelWidget* background = root->FindWidget("MainViewport", "Background"))
    {
        cEventListenerList& events = background->GetEvents();
        RemoveInterfaceHandlers<&cPointer::OnLeftDown>(events, kEventLeftPressed, this);
        RemoveInterfaceHandlers<&cPointer::OnRightDown>(events, kEventRightPressed, this);
        RemoveInterfaceHandlers<&cPointer::OnDoubleClick>(events, kEventDoubleClick, this);
        RemoveInterfaceHandlers<&cPointer::OnEnter>(events, kEventEnter, this);
        RemoveInterfaceHandlers<&cPointer::OnLeave>(events, kEventLeave, this);
    }
    if (cVitrelWidget* mapButton = root->FindWidget("MiniMapButtonScreen", "MapButton"))
        RemoveInterfaceHandlers<&cPointer::OnRightDown>(mapButton->GetEvents(), kEventRightPressed, this);
}

void cPointer::Activate(cPointer* previous)
{
    m_Active = true;
    m_CursorSet->Show();
    AttachHandlers();
    // TakeOver comes before UpdatePosition: the inherited position stands if there is no input
    // query, and the live one replaces it otherwise.
    if (previous != nullptr)
        TakeOver(previous);
    UpdatePosition();
    SendPointerMessage(kPointerMsgActivated);
}

void cPointer::Deactivate()
{
    m_Active = false;
    m_CursorSet->Hide();
    RemoveHandlers();
    // Sent last, when the cursor is hidden and the handlers are gone, so receivers see an inactive
    // pointer.
    SendPointerMessage(kPointerMsgDeactivated);
}
