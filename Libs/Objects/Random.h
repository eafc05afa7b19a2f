// The program's random source: two independent streams, stream 0 for effects and particles, stream
// 1 for the game logic. The stream states are boxed integers listed under "RandSeed", so the object
// model writes and reads them like any other object; every change of a state goes through the box's
// SetValue. The step and draw arithmetic is in Libs/Runtime/Random.h. Callers pass stream index 0
// or 1. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Random.h"

class cInt;

class cRandom : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cRandom)

    static constexpr int32_t kSeedFromTick = kRandomSeedFromTick;

    // Two streams, seeded as SeedAll(0) would.
    cRandom();
    ~cRandom() override;
    cRandom(const cRandom&) = delete;
    cRandom& operator=(const cRandom&) = delete;

    void SeedAll(int32_t seed);
    void Seed(int32_t index, int32_t seed);

    // Both ends included; min > max gives min. The stream steps either way.
    int32_t GetInt(int32_t index, int32_t min, int32_t max);
    // From min up to, not reaching, max.
    float GetFloat(int32_t index, float min, float max);

    // An index that names no state reads 0 and is otherwise ignored; draws from it give min without
    // stepping. An empty slot (an element the archive could not read) reads 0 and gets a new box
    // when it is set or stepped.
    int32_t GetState(int32_t index) const;
    void SetState(int32_t index, int32_t state);

    // Every state's 32 bits in hex, separated by blanks: a save keeps them exactly, which the boxes, written
    // as numbers of the text form, do not.
    cString GetStatesText() const;
    // Sets every state from such a text. False, and nothing set, for a text that does not read whole or
    // holds another number of states than there are.
    bool SetStatesText(const cString& text);

    // "RandSeed": the list owns its boxes.
    int32_t GetStateCount() const { return m_States.GetCount(); }
    cInt* GetStateObject(int32_t index) const { return m_States.IsValidIndex(index) ? m_States[index] : nullptr; }
    // Index -1, or any index outside the list, appends.
    virtual void InsertState(cInt* state, int32_t index);
    // Destroys the box.
    virtual void RemoveState(int32_t index);
    void SwapStates(int32_t first, int32_t second);

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    // Steps the stream and returns the new state; false when the index names no stream.
    bool Step(int32_t index, uint32_t& state);

    tArray<cInt*> m_States{1};
};

// The one instance, made on first call; its destruction is entered in the exit list.
cRandom* GetRandomSource();

void SeedAllRandom(int32_t seed);
void SeedRandom(int32_t index, int32_t seed);
int32_t GetRandomSeed(int32_t index);
void SetRandomSeed(int32_t index, int32_t state);
int32_t GetRandomInt(int32_t index, int32_t min, int32_t max);
float GetRandomFloat(int32_t index, float min, float max);
