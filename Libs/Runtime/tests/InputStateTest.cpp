/*
 * Drives a cInputState by hand with keys, characters, mouse moves, records and edges, then checks
 * which events went out and what the queries answer afterwards. No state object is shared between
 * tests, so nothing carries over from one to the next. A watcher registered for every event kind
 * logs the events in order and asks for the Q key's state from inside each callback, which shows
 * the state as listeners see it during a dispatch rather than after it.
 */
#include "Libs/Runtime/InputState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr int32_t kVkQ = 'Q';
constexpr int32_t kVkW = 'W';
constexpr int32_t kVkE = 'E';

struct cWatcher
{
    explicit cWatcher(cInputState& state) : query(state) {}
    void OnEvent(int32_t kind)
    {
        kinds.push_back(kind);
        keyStates.push_back(query.GetKeyState(kVkQ));
    }
    void OnOther(int32_t kind) { others.push_back(kind); }

    IInputQuery& query;
    std::vector<int32_t> kinds;
    // Grows in step with kinds: keyStates[i] is the state of Q at the moment kinds[i] was
    // dispatched.
    std::vector<int32_t> keyStates;
    std::vector<int32_t> others;
};

// Notes its number in the shared order when it hears an event.
struct cOrder
{
    std::vector<int32_t>* order;
    int32_t id;
    void OnEvent(int32_t) { order->push_back(id); }
};

// The watcher is registered by address, so it must stay alive for as long as the state can send
// events.
void ListenToAll(cInputState& state, cWatcher& watcher)
{
    for (int32_t kind = 0; kind < kInputStateEventKinds; ++kind)
        state.AddListener(kind, &watcher, &cWatcher::OnEvent);
}

TEST(InputState, KeyRepeatsSendNothingAndKeyStatesFollowTheDispatch)
{
    cInputState state;
    cWatcher watcher(state);
    ListenToAll(state, watcher);

    state.KeyDown(kVkQ);
    state.KeyDown(kVkQ);
    state.KeyDown(kVkQ);
    // Only the first of the three key-downs sends anything. Q reads 1 during the first event and 2
    // during the after event, so the change from 1 to 2 falls between the two dispatches.
    EXPECT_EQ(watcher.kinds, (std::vector<int32_t>{kInputStateKeyDown, kInputStateKeyDownAfter}));
    EXPECT_EQ(watcher.keyStates, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(state.HeldKeyCount(), 1);
    // A repeat leaves the key as the pressed key until the next fresh key-down or a reset.
    EXPECT_TRUE(state.IsKeyPressed(kVkQ));

    state.KeyUp(kVkQ);
    EXPECT_EQ(watcher.kinds.back(), kInputStateKeyUp);
    EXPECT_EQ(watcher.keyStates.back(), 3); // released wins over pressed
    // The released key lasts only for the dispatch: the callback saw 3, yet the key is back to 0
    // once KeyUp returns.
    EXPECT_EQ(state.ReleasedKey(), 0);
    EXPECT_EQ(state.HeldKeyCount(), 0);

    // A key that was never pressed still sends its key-up.
    state.KeyUp(kVkW);
    // Two events from the key-down of Q, one from its key-up and one from the key-up of W.
    EXPECT_EQ(watcher.kinds.size(), 4u);
    EXPECT_EQ(state.HeldKeyCount(), 0);

    state.Reset();
    EXPECT_FALSE(state.IsKeyPressed(kVkQ));
    EXPECT_EQ(state.LastPressedKey(), 0);
}

TEST(InputState, ReleasingAKeyMovesTheLastHeldKeyIntoItsPlace)
{
    cInputState state;
    // 1 and 252 share a bucket of the index.
    for (int32_t key : {kVkQ, kVkW, kVkE, 1, 252})
        state.KeyDown(key);
    // The held list starts as Q, W, E, 1, 252. Releasing Q moves 252 into slot 0, giving 252, W,
    // E, 1; releasing 1 then just drops the last slot. Because 252 has moved and shares a bucket
    // with 1, its lookup must survive both steps.
    state.KeyUp(kVkQ);
    state.KeyUp(1);
    ASSERT_EQ(state.HeldKeyCount(), 3);
    EXPECT_EQ(state.HeldKey(0), 252);
    EXPECT_EQ(state.HeldKey(1), kVkW);
    EXPECT_EQ(state.HeldKey(2), kVkE);
    EXPECT_TRUE(state.IsKeyHeld(252));
    EXPECT_FALSE(state.IsKeyHeld(1));
    // Slots past the count or below zero answer 0, the same as no key.
    EXPECT_EQ(state.HeldKey(3), 0);
    EXPECT_EQ(state.HeldKey(-1), 0);
    state.KeyUp(252);
    EXPECT_FALSE(state.IsKeyHeld(252));
    EXPECT_EQ(state.HeldKey(0), kVkE);
    // A key-up does not touch the last pressed key, so 252 is still reported after its release.
    EXPECT_EQ(state.LastPressedKey(), 252);
}

TEST(InputState, AnObjectHasOneListenerPerKindAtTheEnd)
{
    cInputState state;
    std::vector<int32_t> order;
    cOrder a{&order, 1}, b{&order, 2};
    state.AddListener(kInputStateCharacter, &a, &cOrder::OnEvent);
    state.AddListener(kInputStateCharacter, &b, &cOrder::OnEvent);
    // Adding an object again for the same kind moves it to the end instead of calling it twice: a,
    // b becomes b, a.
    state.AddListener(kInputStateCharacter, &a, &cOrder::OnEvent);
    state.Character('x');
    EXPECT_EQ(order, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(state.Character(), 'x');

    state.RemoveListener(kInputStateCharacter, &b);
    state.RemoveListener(99, &a);
    state.AddListener(-1, &a, &cOrder::OnEvent);
    // Only a is left to hear this one. The calls with kinds 99 and -1 are ignored and must not
    // disturb the valid lists.
    state.Character('y');
    EXPECT_EQ(order, (std::vector<int32_t>{2, 1, 1}));
}

TEST(InputState, RemovingAListenerKeepsTheOthersInTheirOrder)
{
    cInputState state;
    std::vector<int32_t> order;
    cOrder a{&order, 1}, b{&order, 2}, c{&order, 3}, d{&order, 4};
    for (cOrder* listener : {&a, &b, &c, &d})
        state.AddListener(kInputStateKeyDown, listener, &cOrder::OnEvent);
    // A swap with the last would put 4 before 2 and 3.
    state.RemoveListener(kInputStateKeyDown, &a);
    state.KeyDown(kVkQ);
    EXPECT_EQ(order, (std::vector<int32_t>{2, 3, 4}));
}

TEST(InputState, MovesRecordsAndEdges)
{
    cInputState state;
    cWatcher watcher(state);
    ListenToAll(state, watcher);
    state.SetScale(2.0f, 0.5f);
    state.MouseMove(10, 20);
    // The same position again sends no event and leaves the delta of the first move in place.
    state.MouseMove(10, 20);
    EXPECT_EQ(watcher.kinds, (std::vector<int32_t>{kInputStateMouseMove}));
    EXPECT_FLOAT_EQ(state.Delta().x, 10.0f); // the previous delta stays
    EXPECT_FLOAT_EQ(state.ScreenPosition().x, 20.0f);
    EXPECT_FLOAT_EQ(state.ScreenPosition().y, 10.0f);

    state.SetRecordValue(kRecordWheel, -240);
    state.SetRecordByte(kRecordRightDoubleClick, 0x1FF);
    state.SetRecord(35, 7, 8);
    EXPECT_EQ(state.Wheel(), -240);
    EXPECT_EQ(state.RecordValue(kRecordRightDoubleClick), 0xFF);
    sInputRecord record;
    state.GetRecord(record, 35);
    EXPECT_EQ(record.second, 8);
    EXPECT_EQ(state.LastRecord(), 35);
    // Indexes outside the 36 records change nothing and send nothing.
    const size_t sent = watcher.kinds.size();
    // -1 and 36 are the nearest indexes on either side of the valid range 0 to 35.
    for (int32_t index : {-1, 36, 1 << 30})
    {
        state.SetRecord(index, 1, 1);
        state.SetRecordByte(index, 1);
        EXPECT_FALSE(state.IsRecordSet(index));
        state.GetRecord(record, index);
        // The record held the values of index 35 before the loop, so a zero here shows that a bad
        // index clears the output rather than leaving it as it was.
        EXPECT_EQ(record.first, 0);
    }
    EXPECT_EQ(watcher.kinds.size(), sent);
    EXPECT_EQ(state.LastRecord(), 35);

    // The alternate-edge flag selects which setter applies.
    state.SetEdge(1, 0);
    state.SetEdge(1, 0);
    state.SetEdgeAlternate(-1, -1);
    state.SetAlternateEdge(true);
    state.SetEdge(0, 0);
    state.SetEdgeAlternate(-1, 1);
    sInputEdge edge;
    state.GetEdge(edge);
    EXPECT_EQ(edge.x, -1);
    EXPECT_EQ(edge.y, 1);
    // One event comes from the first SetEdge(1, 0) and one from the last SetEdgeAlternate(-1, 1).
    // The repeat changes nothing, and the other two calls use the setter that the flag has
    // switched off.
    EXPECT_EQ(std::count(watcher.kinds.begin(), watcher.kinds.end(), kInputStateEdge), 2);
}

TEST(InputState, ScreenEdgeFlags)
{
    struct Case
    {
        int32_t x, y;
        int32_t edgeX, edgeY;
    };
    // The flag is -1 at 0 and below, and 1 from size - 1 upward: x = 1022 is still inside a width
    // of 1024, while 1023 is on the edge. The axes are judged separately, as (-5, 400) shows.
    const Case kCases[] = {
        {0, 0, -1, -1}, {-5, 400, -1, 0}, {1, 1, 0, 0}, {1022, 766, 0, 0}, {1023, 767, 1, 1}, {5000, 9000, 1, 1},
    };
    for (const Case& c : kCases)
    {
        const sInputEdge edge = GetScreenEdge(c.x, c.y, 1024, 768);
        EXPECT_EQ(edge.x, c.edgeX) << c.x;
        EXPECT_EQ(edge.y, c.edgeY) << c.y;
    }
}
} // namespace
