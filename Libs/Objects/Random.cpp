/*
 * Keeps a list of random streams, each a 32-bit state boxed in a cInt that the cRandom owns, and
 * draws ints and floats from them by stream index. A draw advances the stream's stored state and
 * maps the new state into the caller's range, so equal states give equal sequences. The states can
 * be saved and restored as hex text or walked through the class's one list property. The free
 * functions at the end forward to a single shared cRandom, made on first use and destroyed at
 * exit.
 */
#include "Libs/Objects/Random.h"

#include <charconv>
#include <string>
#include <vector>

#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/ExitList.h"

namespace
{
cRandom* g_RandomSource = nullptr;

void DestroyRandomSource()
{
    // The global is cleared before the object goes, so nothing can reach a half-destroyed source
    // through it.
    cRandom* source = g_RandomSource;
    g_RandomSource = nullptr;
    if (source != nullptr)
        source->Destroy();
}
} // namespace

void cRandom::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cRandom;
    descriptor.AddProperty(cProperty::InitObjectPtrList<&T::GetStateCount, &T::GetStateObject, &T::InsertState,
                                                        &T::RemoveState, &T::SwapStates>("RandSeed"));
}

QV_DEFINE_DESCRIPTOR(cRandom, cObject, NotCreatable, &cRandom::DescribeClass)

cRandom::cRandom()
{
    // Both streams must exist before SeedAll, because SetState ignores an index that is not in the
    // list.
    m_States.Add(new cInt(0));
    m_States.Add(new cInt(0));
    SeedAll(0);
}

cRandom::~cRandom()
{
    while (!m_States.IsEmpty())
    {
        cInt* state = m_States[m_States.GetCount() - 1];
        m_States.RemoveAt(m_States.GetCount() - 1);
        if (state != nullptr)
            state->Destroy();
    }
}

// Sets streams 0 and 1 only; streams inserted later keep their states.
void cRandom::SeedAll(int32_t seed)
{
    SetState(0, SeedStreamFromRuntime(seed));
    SetState(1, DrawStreamSeed());
}

void cRandom::Seed(int32_t index, int32_t seed)
{
    SetState(index, SeedStreamFromRuntime(seed));
}

// On a bad index nothing advances and the output is left alone, which is why the draws then answer
// min.
bool cRandom::Step(int32_t index, uint32_t& state)
{
    if (!m_States.IsValidIndex(index))
        return false;
    state = StepRandomState(uint32_t(GetState(index)));
    SetState(index, int32_t(state));
    return true;
}

int32_t cRandom::GetInt(int32_t index, int32_t min, int32_t max)
{
    uint32_t state = 0;
    return Step(index, state) ? RandomIntFromState(state, min, max) : min;
}

float cRandom::GetFloat(int32_t index, float min, float max)
{
    uint32_t state = 0;
    return Step(index, state) ? RandomFloatFromState(state, min, max) : min;
}

int32_t cRandom::GetState(int32_t index) const
{
    const cInt* state = GetStateObject(index);
    return state != nullptr ? state->GetValue() : 0;
}

void cRandom::SetState(int32_t index, int32_t state)
{
    if (!m_States.IsValidIndex(index))
        return;
    // A list entry may be null; it reads as 0 and gets its box on the first write.
    if (m_States[index] == nullptr)
        m_States[index] = new cInt;
    m_States[index]->SetValue(state);
}

cString cRandom::GetStatesText() const
{
    std::string text;
    for (int32_t i = 0; i < m_States.GetCount(); ++i)
    {
        // Eight digits hold the largest state, ffffffff, and to_chars writes no terminator, so the
        // text is appended up to result.ptr. States 1 and -1 give "1 ffffffff".
        char digits[8];
        const auto result = std::to_chars(digits, digits + sizeof(digits), uint32_t(GetState(i)), 16);
        if (!text.empty())
            text += ' ';
        text.append(digits, result.ptr);
    }
    return cString(text.c_str());
}

bool cRandom::SetStatesText(const cString& text)
{
    // Everything is parsed before any state is written, so a refused text changes nothing. Exactly
    // one space separates numbers: "1  2", a trailing space, a "0x" prefix or a value above 32
    // bits is refused.
    std::vector<uint32_t> states;
    const char* c = text.GetText();
    const char* const end = c + text.GetLength();
    while (c < end)
    {
        if (!states.empty())
        {
            if (*c != ' ')
                return false;
            ++c;
        }
        uint32_t state = 0;
        const auto result = std::from_chars(c, end, state, 16);
        if (result.ec != std::errc())
            return false;
        states.push_back(state);
        c = result.ptr;
    }
    // The text must name as many states as there are streams now.
    if (states.size() != size_t(m_States.GetCount()))
        return false;
    for (size_t i = 0; i < states.size(); ++i)
        SetState(int32_t(i), int32_t(states[i]));
    return true;
}

// The list takes ownership; RemoveState or the destructor destroys the object later.
void cRandom::InsertState(cInt* state, int32_t index)
{
    m_States.Insert(state, index);
}

void cRandom::RemoveState(int32_t index)
{
    if (!m_States.IsValidIndex(index))
        return;
    cInt* state = m_States[index];
    m_States.RemoveAt(index);
    if (state != nullptr)
        state->Destroy();
}

void cRandom::SwapStates(int32_t first, int32_t second)
{
    if (m_States.IsValidIndex(first) && m_States.IsValidIndex(second))
        m_States.Swap(first, second);
}

cRandom* GetRandomSource()
{
    if (g_RandomSource == nullptr)
    {
        g_RandomSource = new cRandom;
        RegisterAtExit(DestroyRandomSource);
    }
    return g_RandomSource;
}

void SeedAllRandom(int32_t seed)
{
    GetRandomSource()->SeedAll(seed);
}

void SeedRandom(int32_t index, int32_t seed)
{
    GetRandomSource()->Seed(index, seed);
}

int32_t GetRandomSeed(int32_t index)
{
    return GetRandomSource()->GetState(index);
}

void SetRandomSeed(int32_t index, int32_t state)
{
    GetRandomSource()->SetState(index, state);
}

int32_t GetRandomInt(int32_t index, int32_t min, int32_t max)
{
    return GetRandomSource()->GetInt(index, min, max);
}

float GetRandomFloat(int32_t index, float min, float max)
{
    return GetRandomSource()->GetFloat(index, min, max);
}
