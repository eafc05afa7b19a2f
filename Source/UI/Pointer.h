// The mouse pointers' base: an animated cursor from the cursors listed in the pointer's widget of the
// screen "Pointer", the cursor position in pixels and in screen fractions, the buttons over the main view
// turned into messages of cPointer (106 to 111, 114, 115 with the float 666.666) and the drag box.
// Pointers are owned by a pointer manager, which keeps one current and calls its Draw every frame.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TObject.h"
#include "Platform/Ui/Cursor.h"

class cEntity;
class cTSprite;
class cVitrelScreen;
class cVitrelWidget;

// Where the player points, for orders that take a place or a target.
class ITargetProvider
{
public:
    virtual ~ITargetProvider() = default;
    virtual tVec3 GetTargetPos() { return tVec3(0.0f, 0.0f, 0.0f); }
    virtual cEntity* GetTargetEntity() { return nullptr; }
    // Input key codes 17 (Ctrl) and 16 (Shift).
    virtual bool IsControlHeld();
    virtual bool IsShiftHeld();
};

enum ePointerMessage : int32_t
{
    kPointerMsgLeftDown = 106,
    kPointerMsgLeftUp = 107,
    kPointerMsgRightDown = 108,
    kPointerMsgRightUp = 109,
    kPointerMsgActivated = 110,
    kPointerMsgDeactivated = 111,
    kPointerMsgLeftLongPress = 114,
    kPointerMsgRightLongPress = 115,
};

inline constexpr float kPointerMessageValue = 666.666f;
// A press held longer than this (seconds of "AnimLogic") is a long press.
inline constexpr float kLongPressSeconds = 0.5f;
// The drag box shows beyond this distance in pixels (the larger offset plus kDragBoxMinorWeight times the
// smaller, an octagonal distance).
inline constexpr float kDragBoxDistance = 25.0f;
inline constexpr float kDragBoxMinorWeight = 0.3284260034561157f;
inline constexpr uint32_t kDragBoxColour = 0x20FFFFFFu;

// The cursors of one pointer, under their list names in list order (a name finds its first cursor).
class cCursorSet
{
public:
    cCursorSet() = default;
    virtual ~cCursorSet();
    cCursorSet(const cCursorSet&) = delete;
    cCursorSet& operator=(const cCursorSet&) = delete;

    // False, and nothing added, when the file cannot be loaded.
    virtual bool AddCursor(const cString& file, const cString& name);
    // -1 (or any index outside the set) shows no cursor.
    virtual void SelectIndex(int32_t index);
    virtual void SelectName(const cString& name);
    // Tells the desktop the cursor to show when it changed, or always when forced.
    virtual void Apply(bool force);
    virtual void Show();
    virtual void Hide();
    virtual void Refresh() { Apply(true); }
    virtual void SetPosition(float x, float y) { m_Position = tVec2(x, y); }
    virtual tVec2 GetPosition() const { return m_Position; }

    int32_t GetCount() const { return int32_t(m_Cursors.size()); }
    const cString& GetName(int32_t index) const { return m_Cursors[size_t(index)].first; }
    Platform::CursorId GetCursor(int32_t index) const { return m_Cursors[size_t(index)].second; }
    Platform::CursorId GetCurrent() const { return m_Current; }
    bool IsVisible() const { return m_Visible; }

private:
    std::vector<std::pair<cString, Platform::CursorId>> m_Cursors;
    bool m_Visible = true;
    // Until first shown the set leaves the desktop's cursor alone (a pointer made hidden hides no arrow).
    bool m_EverShown = false;
    tVec2 m_Position = tVec2::Zero;
    Platform::CursorId m_Current = Platform::kNoCursor;
};

// While set, no cursor set changes the desktop's cursor; setting it shows the standard arrow.
void UseWindowsArrowCursor(bool use);
bool IsWindowsArrowCursorUsed();

struct cPointerAnimation
{
    cString name;
    int32_t firstFrame = 0;
    int32_t currentFrame = 0;
    int32_t frameCount = 0;
    tVec2 offset = tVec2::Zero;
    bool flagE = false;
    bool flagT = false;
};

// The animations a list of cursor names makes: consecutive names of one key (after the first "_", without
// the last character) are one animation, named from the third character on; E and T in the prefix before
// the "_" set its flags.
std::vector<cPointerAnimation> GroupCursorAnimations(const std::vector<cString>& cursorNames);

class cPointer : public cReferencedObject, public ITargetProvider
{
public:
    QV_DECLARE_DESCRIPTOR(cPointer)

    explicit cPointer(const cString& name);
    ~cPointer() override;
    cPointer(const cPointer&) = delete;
    cPointer& operator=(const cPointer&) = delete;

    virtual void SelectCursor(const cString& name);
    virtual void Activate(cPointer* previous);
    virtual void Deactivate();
    virtual tVec2 GetScreenPos() const { return m_ScreenPos; }
    virtual tVec2 GetNormalizedPos() const { return m_NormalizedPos; }
    virtual tVec2 GetDragStart() const { return m_DragStart; }
    virtual void SetDragStart(tVec2 pixels);
    virtual tVec2 GetNormalizedDragStart() const { return m_NormalizedDragStart; }
    virtual void Draw();
    virtual void AddAnimation(const cString& name, int32_t firstFrame, int32_t frameCount, bool flagE, bool flagT);
    virtual void SelectAnimation(const cString& name);
    virtual bool AnimationHasE(const cString& name) const;
    virtual bool AnimationHasT(const cString& name) const;
    virtual bool IsDragBoxActive() const;
    virtual void AttachImage(const cString& widgetName, const cString& pictureFile);
    virtual void DetachImage();
    virtual void ShowPointer() { m_Hidden = false; }
    virtual void HidePointer() { m_Hidden = true; }
    virtual void EnableDragSelect() { m_DragSelectEnabled = true; }
    virtual void DisableDragSelect() { m_DragSelectEnabled = false; }
    virtual bool IsLongPress() const;
    virtual void BuildAnimations();
    virtual void OnUpdateTimer(float elapsed);
    virtual void UpdatePosition();
    virtual void OnLeftDown();
    virtual void OnLeftUp();
    virtual void OnRightDown();
    virtual void OnRightUp();
    virtual void OnDoubleClick();
    virtual void OnLeftDoubleClick() {}
    virtual void OnRightDoubleClick() {}
    virtual void StepAnimation(float elapsed);
    virtual void OnEnter() {}
    virtual void OnLeave() {}
    virtual void TakeOver(cPointer* previous);

    const cString& GetName() const { return m_Name; }
    bool IsActive() const { return m_Active; }
    bool IsHidden() const { return m_Hidden; }
    bool IsDragSelectEnabled() const { return m_DragSelectEnabled; }
    int32_t GetLastButton() const { return m_LastButton; }
    cCursorSet& GetCursorSet() { return *m_CursorSet; }
    int32_t GetAnimationCount() const { return int32_t(m_Animations.size()); }
    const cPointerAnimation& GetAnimation(int32_t index) const { return *m_Animations[size_t(index)]; }
    const cPointerAnimation* GetCurrentAnimation() const { return m_CurrentAnimation; }
    const tRefPtr<cTSprite>& GetDragBoxSprite() const { return m_DragBoxSprite; }
    cVitrelWidget* GetAttachedImage() const { return m_AttachedImage; }
    cReferencedObject* GetHovered() const { return m_Hovered.Get(); }

protected:
    void SendPointerMessage(int32_t number);
    void SetScreenPos(tVec2 pixels) { m_ScreenPos = pixels; }
    void SetHovered(cReferencedObject* object) { m_Hovered = object; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cPointerAnimation* FindAnimation(const cString& name) const;
    void PlaceAttachedImage();
    void AttachHandlers();
    void RemoveHandlers();

    bool m_Hidden = false;
    bool m_Active = false;
    bool m_DragSelectEnabled = false;
    cVitrelScreen* m_PointerScreen = nullptr;
    tVec2 m_ScreenPos = tVec2::Zero;
    tVec2 m_NormalizedPos = tVec2::Zero;
    tVec2 m_DragStart = tVec2(-1.0f, -1.0f);
    tVec2 m_NormalizedDragStart = tVec2(-1.0f, -1.0f);
    cVitrelWidget* m_SelectionBoxWidget = nullptr;
    cVitrelWidget* m_AttachedImage = nullptr;
    std::unique_ptr<cCursorSet> m_CursorSet;
    tObjectRef<> m_Hovered;
    std::vector<std::unique_ptr<cPointerAnimation>> m_Animations;
    cPointerAnimation* m_CurrentAnimation = nullptr;
    tRefPtr<cTSprite> m_DragBoxSprite;
    int32_t m_LastButton = -1;
    float m_LastPressTime = 0.0f;
    cString m_Name;
};
