/*
 * Keeps the mouse position, held keys, last character, numbered records and screen edge, and tells
 * listeners about them by event kind. Feed calls that send an event store the new values first and
 * then run Send; listeners get just the kind and read the details back through the query. The
 * pressed and released keys are set around their own dispatch, so handlers have to read them
 * during the call. Held keys sit in a list plus a hash index, and both must change together. The
 * two global interface pointers own nothing and are null until set.
 */
#include "Libs/Runtime/InputState.h"

#include <cmath>

namespace
{
constexpr float kMinimumWindowMove = 0.01f;

IInputFeed* g_InputFeed = nullptr;
IInputQuery* g_InputQuery = nullptr;

bool IsRecordIndex(int32_t index)
{
    return index >= 0 && index < kInputRecordCount;
}

bool IsEventKind(int32_t kind)
{
    return kind >= 0 && kind < kInputStateEventKinds;
}

// The low test comes first, so a size of 0 or 1 gives -1 at position 0. With size 800, position 0
// gives -1, 400 gives 0 and 799 gives 1.
int32_t EdgeOf(int32_t position, int32_t size)
{
    if (position <= 0)
        return -1;
    if (position >= size - 1)
        return 1;
    return 0;
}
} // namespace

IInputFeed* GetInputFeed()
{
    return g_InputFeed;
}

IInputQuery* GetInputQuery()
{
    return g_InputQuery;
}

void SetInputFeed(IInputFeed* feed)
{
    g_InputFeed = feed;
}

void SetInputQuery(IInputQuery* query)
{
    g_InputQuery = query;
}

sInputEdge GetScreenEdge(int32_t cursorX, int32_t cursorY, int32_t screenWidth, int32_t screenHeight)
{
    return sInputEdge{EdgeOf(cursorX, screenWidth), EdgeOf(cursorY, screenHeight)};
}

cInputState::cHeldKeySet::cHeldKeySet()
{
    for (tArray<Slot>& bucket : m_Buckets)
        bucket.SetGrowMode(1);
}

int32_t cInputState::cHeldKeySet::Find(int32_t key) const
{
    // The unsigned cast in BucketOf keeps the bucket within 0..250 for negative keys too. Keys 1
    // and 252 share bucket 1, hence the comparison of the full key.
    for (const Slot& slot : BucketOf(key))
    {
        if (slot.key == key)
            return slot.position;
    }
    return -1;
}

void cInputState::cHeldKeySet::Add(int32_t key)
{
    if (Contains(key))
        return;
    // Must run before m_Keys grows: the count is still the index the key is about to get.
    BucketOf(key).Add(Slot{key, m_Keys.GetCount()});
    m_Keys.Add(key);
}

// Fills the gap with the last key, so no other positions shift. With 5, 7, 9 held, removing 5
// leaves 9, 7, and the slot of 9 goes from position 2 to 0. A key that is not held changes
// nothing.
void cInputState::cHeldKeySet::Remove(int32_t key)
{
    tArray<Slot>& bucket = BucketOf(key);
    for (int32_t i = 0; i < bucket.GetCount(); ++i)
    {
        if (bucket[i].key != key)
            continue;
        const int32_t position = bucket[i].position;
        bucket.RemoveAtSwap(i);
        // The last key moves into the freed place.
        const int32_t last = m_Keys.GetCount() - 1;
        if (position != last)
        {
            const int32_t moved = m_Keys[last];
            m_Keys[position] = moved;
            for (Slot& slot : BucketOf(moved))
            {
                if (slot.key == moved)
                    slot.position = position;
            }
        }
        m_Keys.SetCount(last);
        return;
    }
}

void cInputState::cHeldKeySet::Clear()
{
    m_Keys.SetCount(0);
    for (tArray<Slot>& bucket : m_Buckets)
        bucket.SetCount(0);
}

cInputState::cInputState()
{
    for (tArray<tInputStateListener>& list : m_Listeners)
        list.SetGrowMode(1);
}

void cInputState::Send(int32_t kind)
{
    const tArray<tInputStateListener>& list = m_Listeners[kind];
    // The count is read again after every call: listeners may come and go while they run.
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        // Copied because a listener that adds or removes others may change the array during the
        // call.
        const tInputStateListener listener = list[i];
        listener.Call(kind);
    }
}

void cInputState::MouseMove(int32_t x, int32_t y)
{
    const float dx = float(x) - m_Window.x;
    const float dy = float(y) - m_Window.y;
    // A repeat of the stored position ends here and leaves the delta of the last accepted move in
    // place.
    if (std::sqrt(dx * dx + dy * dy) < kMinimumWindowMove)
        return;
    m_Delta = {dx, dy};
    m_Window = {float(x), float(y)};
    // Uses the scale of this moment, so a later SetScale shows at the next accepted move. At scale
    // 1.5, x 101 gives 151.5.
    m_Screen = {float(x) * m_ScaleX, float(y) * m_ScaleY};
    Send(kInputStateMouseMove);
}

void cInputState::KeyDown(int32_t key)
{
    m_PressedKey = key;
    // Auto-repeat: the key stays the pressed key, but nothing is sent again.
    if (m_HeldKeys.Contains(key))
        return;
    // Added before the dispatch, so listeners already find the key held.
    m_HeldKeys.Add(key);
    m_LastPressedKey = key;
    Send(kInputStateKeyDown);
    m_PressedKey = 0;
    Send(kInputStateKeyDownAfter);
}

void cInputState::KeyUp(int32_t key)
{
    m_ReleasedKey = key;
    // Removed before the dispatch, so listeners see the key as released and no longer held. A
    // key-up for a key that was not held is still sent.
    m_HeldKeys.Remove(key);
    Send(kInputStateKeyUp);
    m_ReleasedKey = 0;
}

void cInputState::Character(int32_t code)
{
    m_Character = code;
    Send(kInputStateCharacter);
}

bool cInputState::SetRecordAt(int32_t index, int32_t first, const int32_t* second)
{
    if (!IsRecordIndex(index))
        return false;
    m_Records[index].first = first;
    // Null keeps the record's old second value.
    if (second != nullptr)
        m_Records[index].second = *second;
    // Set before the dispatch, because listeners get just the kind and need this to find the
    // record. Storing an equal value sends the event again.
    m_LastRecord = index;
    Send(kInputStateRecord);
    return true;
}

void cInputState::SetRecord(int32_t index, int32_t first, int32_t second)
{
    SetRecordAt(index, first, &second);
}

void cInputState::SetRecordValue(int32_t index, int32_t first)
{
    SetRecordAt(index, first, nullptr);
}

void cInputState::SetRecordByte(int32_t index, int32_t value)
{
    // Keeps the low eight bits: -1 is stored as 255 and 300 as 44.
    SetRecordAt(index, value & 0xFF, nullptr);
}

void cInputState::SetScale(float scaleX, float scaleY)
{
    m_ScaleX = scaleX;
    m_ScaleY = scaleY;
}

void cInputState::SetEdge(int32_t edgeX, int32_t edgeY)
{
    // The flag picks which of the two edge setters is obeyed; here a set flag drops the call.
    if (m_AlternateEdge || (edgeX == m_Edge.x && edgeY == m_Edge.y))
        return;
    m_Edge = {edgeX, edgeY};
    Send(kInputStateEdge);
}

void cInputState::SetEdgeAlternate(int32_t edgeX, int32_t edgeY)
{
    if (!m_AlternateEdge || (edgeX == m_Edge.x && edgeY == m_Edge.y))
        return;
    m_Edge = {edgeX, edgeY};
    Send(kInputStateEdge);
}

// Sends no events, so listeners get no key-up for the keys dropped here. Positions, scale, edge,
// records and listeners stay.
void cInputState::Reset()
{
    m_Delta = {};
    m_PressedKey = 0;
    m_ReleasedKey = 0;
    m_LastPressedKey = 0;
    m_Character = 0;
    m_HeldKeys.Clear();
}

int32_t cInputState::GetKeyState(int32_t key) const
{
    if (key == m_ReleasedKey)
        return 3;
    // Tested before the held set, since a key is already in that set during its own key-down.
    if (key == m_PressedKey)
        return 1;
    if (m_HeldKeys.Contains(key))
        return 2;
    return 0;
}

int32_t cInputState::RecordValue(int32_t index) const
{
    return IsRecordIndex(index) ? m_Records[index].first : 0;
}

void cInputState::GetRecord(sInputRecord& out, int32_t index) const
{
    out = IsRecordIndex(index) ? m_Records[index] : sInputRecord{};
}

void cInputState::RemoveListener(int32_t kind, const void* object)
{
    if (!IsEventKind(kind))
        return;
    tArray<tInputStateListener>& list = m_Listeners[kind];
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        if (list[i].IsOf(object))
        {
            list.RemoveAt(i);
            return;
        }
    }
}

void cInputState::AddListenerRecord(int32_t kind, const tInputStateListener& listener)
{
    // The kind is an array index below, so one outside 0..7 is dropped and the listener is not
    // stored.
    if (!IsEventKind(kind))
        return;
    RemoveListener(kind, listener.GetObject());
    m_Listeners[kind].Add(listener);
}
