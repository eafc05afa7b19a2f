/*
 * Turns a tSavedSight into one line of hexadecimal words behind a leading tag, and back.
 * VisitActor names an actor's fields once and runs with either cSightWriter, which appends to a
 * string, or cSightReader, which walks the split words. The order is the format: four id lists,
 * each with its count in front, then the actor count and the actors. The reader remembers a
 * failure, so callers can read a whole run of fields and test Good() afterwards. Reading fills a
 * local record that replaces the caller's only at the very end.
 */
#include "Source/Game/Terrain/SightState.h"

#include <bit>
#include <string>
#include <string_view>

#include "Libs/Objects/HexWords.h"

namespace
{
constexpr const char* kSightTag = "sight1";
constexpr float kSightValueLimit = 1.0e7f;

// The methods take non-const references only to match cSightReader, so that VisitActor compiles
// for both; nothing is changed through them.
class cSightWriter
{
public:
    explicit cSightWriter(std::string& text) : m_Text(text) {}
    void Word(uint32_t& v) { AppendHexWord(m_Text, v); }
    void Int(int32_t& v) { AppendHexWord(m_Text, uint32_t(v)); }
    void Float(float& v) { AppendHexWord(m_Text, std::bit_cast<uint32_t>(v)); }
    void Flag(bool& v) { AppendHexWord(m_Text, v ? 1u : 0u); }
    void Verdict(int32_t& v) { Int(v); }

private:
    std::string& m_Text;
};

// Holds a reference to the word list, which must therefore outlive the reader.
class cSightReader
{
public:
    explicit cSightReader(const std::vector<std::string_view>& words) : m_Words(words) {}
    bool Good() const { return m_Good; }
    bool AtEnd() const { return m_At == m_Words.size(); }
    size_t Left() const { return m_Words.size() - m_At; }
    void Word(uint32_t& v)
    {
        // The tests short-circuit: once m_Good is false no further word is consumed and the flag
        // stays false. The position moves on before parsing, so a malformed word is used up.
        if (!m_Good || m_At >= m_Words.size() || !ParseHexWord(m_Words[m_At++], v))
            m_Good = false;
    }
    void Int(int32_t& v)
    {
        uint32_t bits = 0;
        Word(bits);
        v = int32_t(bits);
    }
    void Float(float& v)
    {
        // ParseHexFloat is given the size limit as well, so a word can be valid hexadecimal and
        // still fail here.
        if (!m_Good || m_At >= m_Words.size() || !ParseHexFloat(m_Words[m_At++], kSightValueLimit, v))
            m_Good = false;
    }
    void Flag(bool& v)
    {
        uint32_t bits = 0;
        Word(bits);
        m_Good = m_Good && bits <= 1;
        v = bits != 0;
    }
    void Verdict(int32_t& v)
    {
        Int(v);
        m_Good = m_Good && v >= -1 && v <= 1;
    }

private:
    const std::vector<std::string_view>& m_Words;
    size_t m_At = 0;
    bool m_Good = true;
};

// One field list for both directions, so writing and reading cannot drift apart.
template <class Io>
void VisitActor(Io& io, tSavedSightActor& a)
{
    // Each line takes one word, so inserting, removing or moving one changes the format and calls
    // for another tag.
    io.Word(a.Id);
    io.Float(a.HiddenModifier);
    io.Float(a.FireModifier);
    io.Int(a.FireModifierCounter);
    io.Int(a.SpotState);
    io.Int(a.LastSpotState);
    io.Int(a.Visible);
    io.Flag(a.InvalidSightPos);
    io.Flag(a.CanLook);
    io.Flag(a.PrevCanLook);
    io.Flag(a.AlreadySeen);
    io.Flag(a.ModelVisible);
    io.Float(a.FOWRangeRadius);
    io.Float(a.FOWRangeInnerRadius);
    io.Float(a.FOWRangeModifier);
    io.Float(a.ActDetectionModifier);
    io.Float(a.FOWRangeHeightModifier);
    io.Flag(a.ObjectVisibility);
    io.Float(a.FOWPrevPosition.x);
    io.Float(a.FOWPrevPosition.y);
    io.Float(a.FOWPrevRadius);
    io.Int(a.FOWPrevTeam);
    io.Float(a.SpotRadiusUnit);
    io.Float(a.SightRadius);
    io.Float(a.SightPosition.x);
    io.Float(a.SightPosition.y);
    io.Float(a.SightPosition.z);
    io.Flag(a.SightPositionFixed);
    io.Flag(a.Entered);
    tDetectionState& d = a.Detection;
    io.Verdict(d.Visible);
    io.Flag(d.InvalidSightPos);
    io.Flag(d.CanLook);
    io.Flag(d.PrevCanLook);
    io.Flag(d.AlreadySeen);
    io.Float(d.FireModifier);
    io.Int(d.FireModifierCounter);
    io.Word(a.SpotterId);
    io.Int(d.SpotState);
    io.Int(d.LastSpotState);
}

// Takes the ids by value because Word wants a modifiable reference and the caller's lists are
// const.
void WriteIds(cSightWriter& io, std::vector<uint32_t> ids)
{
    uint32_t count = uint32_t(ids.size());
    io.Word(count);
    for (uint32_t& id : ids)
        io.Word(id);
}

bool ReadIds(cSightReader& io, std::vector<uint32_t>& ids)
{
    int32_t count = 0;
    io.Int(count);
    // Each id needs a word of its own, so a count above the words left cannot be true; testing it
    // before the resize keeps a damaged count from asking for a huge allocation.
    if (!io.Good() || count < 0 || size_t(count) > io.Left())
        return false;
    ids.resize(size_t(count));
    for (uint32_t& id : ids)
        io.Word(id);
    return io.Good();
}
} // namespace

cString WriteSightState(const tSavedSight& sight)
{
    std::string text = kSightTag;
    cSightWriter io(text);
    for (const std::vector<uint32_t>* list : {&sight.Moved, &sight.Watched, &sight.Spotters, &sight.Dirty})
        WriteIds(io, *list);
    uint32_t count = uint32_t(sight.Actors.size());
    io.Word(count);
    for (tSavedSightActor actor : sight.Actors)
        VisitActor(io, actor);
    return cString(text.c_str());
}

bool ReadSightState(const cString& text, tSavedSight& sight)
{
    const std::vector<std::string_view> words =
        SplitSavedWords(std::string_view(text.GetText(), size_t(text.GetLength())));
    if (words.empty() || words[0] != kSightTag)
        return false;
    const std::vector<std::string_view> rest(words.begin() + 1, words.end());
    cSightReader io(rest);
    tSavedSight read;
    for (std::vector<uint32_t>* list : {&read.Moved, &read.Watched, &read.Spotters, &read.Dirty})
        if (!ReadIds(io, *list))
            return false;
    int32_t count = 0;
    io.Int(count);
    // A loose bound, as an actor takes 39 words; it limits the resize, and a list that is still
    // too long fails while its actors are read.
    if (!io.Good() || count < 0 || size_t(count) > io.Left())
        return false;
    read.Actors.resize(size_t(count));
    for (tSavedSightActor& actor : read.Actors)
        VisitActor(io, actor);
    // Words left over mean the text does not match this field list, even if each one parsed.
    if (!io.Good() || !io.AtEnd())
        return false;
    sight = std::move(read);
    return true;
}
