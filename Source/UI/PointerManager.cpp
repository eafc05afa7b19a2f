/*
 * Hands control from one pointer to the next and ties the system cursor to the switch. A pointer
 * chosen while the manager is inactive is just recorded, and Activate starts it later with no
 * previous pointer. While the manager is active, SetCurrentPointer swaps the two at once. m_Active
 * guards both ends, so a repeated Activate or Deactivate does nothing.
 */
#include "Source/UI/PointerManager.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Settings.h"
#include "Source/UI/InterfaceLookup.h"
#include "Source/UI/Pointer.h"

namespace
{
constexpr int32_t kHideCursorViewLevel = 2;  // "USER"
constexpr int32_t kHideCursorStorageLevel = 0; // "LOCAL"
} // namespace

QV_DEFINE_DESCRIPTOR(cPointerManager, cReferencedObject, NotCreatable)

cPointerManager::~cPointerManager()
{
    // This raw pointer aims at an object m_Pointers owns, so it is dropped before the owners are.
    // The pointer gets no Deactivate call here.
    m_CurrentPointer = nullptr;
    m_Pointers.clear();
}

int32_t cPointerManager::AddPointer(cPointer* pointer)
{
    m_Pointers.emplace_back(pointer);
    return GetPointerCount();
}

cPointer* cPointerManager::GetPointer(int32_t index) const
{
    return index >= 0 && index < GetPointerCount() ? m_Pointers[size_t(index)].get() : nullptr;
}

void cPointerManager::SetPointerByIndex(int32_t index) { SetCurrentPointer(GetPointer(index)); }

int32_t cPointerManager::SetCurrentPointer(cPointer* pointer)
{
    if (pointer == m_CurrentPointer)
        return 0;
    cPointer* previous = m_CurrentPointer;
    if (m_Active && previous != nullptr)
        previous->Deactivate();
    m_CurrentPointer = pointer;
    if (m_Active && pointer != nullptr)
        pointer->Activate(previous);
    return 0;
}

void cPointerManager::Activate()
{
    if (m_Active)
        return;
    // Set before the null check, so that a pointer chosen later is activated by SetCurrentPointer.
    m_Active = true;
    if (m_CurrentPointer == nullptr)
        return;
    cSettings* settings = GetSettings();
    settings->AddNumberSetting(kHideCursorSection, kHideCursorKey, 1.0f, kHideCursorViewLevel, kHideCursorStorageLevel);
    // Hiding needs the preference at exactly 1 and the script debugger not at 1, so the cursor
    // stays while debugging.
    if (settings->GetNumber(kHideCursorSection, kHideCursorKey) == 1.0f &&
        settings->GetNumber(kScriptDebuggerSection, kScriptDebuggerKey) != 1.0f)
        HideSystemCursor();
    SetInterfaceScreenActive("Pointer", true);
    m_CurrentPointer->Activate(nullptr);
}

void cPointerManager::Deactivate()
{
    if (!m_Active)
        return;
    m_Active = false;
    if (m_CurrentPointer == nullptr)
        return;
    SetInterfaceScreenActive("Pointer", false);
    m_CurrentPointer->Deactivate();
    ShowSystemCursor();
}

void cPointerManager::ShowSystemCursor()
{
    if (IsWindowsArrowCursorUsed())
        return;
    Platform::Cursors& cursors = Platform::GetCursors();
    cursors.Set(cursors.Arrow());
}

void cPointerManager::Update()
{
    if (m_CurrentPointer != nullptr)
        m_CurrentPointer->Draw();
}
