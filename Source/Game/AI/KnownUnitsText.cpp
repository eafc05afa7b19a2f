/*
 * Packs the records into a line of words and unpacks them again, the reading functions following
 * the writing ones step by step. WriteKnownUnits puts out friends, enemies and mounts in that
 * order, each part led by a tag and a count and left out when empty, with ids as differences. For
 * enemies a mark per row tells which fields follow, and the reader rebuilds the others from the
 * row before or from zero, so both sides must agree on the mark bits, kWrittenFields and the row
 * order. ReadKnownUnits parses into a record of its own through cWordReader and hands it over only
 * when the whole text has been read.
 */
#include "Source/Game/AI/KnownUnitsText.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstdlib>

#include "Libs/Objects/HexWords.h"

namespace
{
// A whole number in hexadecimal, "-" before the digits when below 0.
void AppendSignedHex(std::string& text, int64_t value)
{
    // The space goes before the word, never after it, so AppendRunLength can still put its suffix
    // straight on to the word just written.
    if (!text.empty())
        text += ' ';
    if (value < 0)
        text += '-';
    // Sixteen digits hold any 64-bit size in hexadecimal; the sign is written apart, so -26
    // becomes "-1a".
    char digits[16];
    // Callers pass differences of 32-bit ids or 32-bit states, so the negation cannot overflow in
    // 64 bits.
    const uint64_t size = value < 0 ? uint64_t(-value) : uint64_t(value);
    const auto [end, status] = std::to_chars(digits, digits + sizeof digits, size, 16);
    text.append(digits, status == std::errc() ? end : digits);
}

bool ParseSignedHex(std::string_view word, int64_t& out)
{
    const bool negative = !word.empty() && word.front() == '-';
    if (negative)
        word.remove_prefix(1);
    uint32_t size = 0;
    // One "-" has been taken off by now, so "--5", "-+5" and a lone "-" are all refused here.
    if (word.empty() || word.front() == '-' || word.front() == '+' || !ParseHexWord(word, size))
        return false;
    // Widened before the sign goes on: negating the unsigned 32-bit size would wrap. The result
    // spans UINT32_MAX to either side of 0, enough for the step between any two ids.
    out = negative ? -int64_t(size) : int64_t(size);
    return true;
}

void AppendRunLength(std::string& text, size_t run)
{
    // A run of one gets no suffix. The readers hold to the same rule: a word without an "x" counts
    // once, and a written count below 2 is refused.
    if (run < 2)
        return;
    char digits[16];
    const auto [end, status] = std::to_chars(digits, digits + sizeof digits, run, 16);
    text += 'x';
    text.append(digits, status == std::errc() ? end : digits);
}

// The ids in order as differences from the one before (the first from 0); a run of equal differences as
// "<difference>x<count>", which takes a crowd's consecutive ids in one word.
void AppendIdRuns(std::string& text, const std::vector<uint32_t>& ids)
{
    int64_t previous = 0;
    for (size_t i = 0; i < ids.size();)
    {
        // Signed and 64 bits wide, so ids need not be sorted: a falling id gives a negative step
        // and a repeated one gives 0.
        const int64_t step = int64_t(ids[i]) - previous;
        size_t run = 1;
        // Ids 5, 6, 7, 8 start with step 5 from 0, which 6 - 5 = 1 does not continue, so "5"
        // stands alone; the three steps of 1 after it become "1x3".
        while (i + run < ids.size() && int64_t(ids[i + run]) - int64_t(ids[i + run - 1]) == step)
            ++run;
        AppendSignedHex(text, step);
        AppendRunLength(text, run);
        previous = int64_t(ids[i + run - 1]);
        i += run;
    }
}

// What an enemy row of the "E" part writes beside its flags; the rest it takes as said.
enum : uint32_t
{
    kWritesPenalty = 0x10,     // else 0
    kWritesThreat = 0x20,      // else the row before's (0 for the first)
    kWritesPower = 0x40,       // else the row before's
    kWritesSinceAttack = 0x80, // else 0
    kWritesSinceSeen = 0x100,  // else 0
    kWritesSeenPos = 0x200,    // else where the unit stands when the records are made
    kWritesBearing = 0x400,    // Direction and Distance; else from the looking place to LastSeenPos
    kWritesStates = 0x800,     // the count and states; else as many zeros as the row before's
    // The low four bits carry the row's own flags, the eight above them tell what is written.
    // ReadEnemyPart refuses a mark with a bit outside this mask.
    kEnemyMarkMask = 0xfff
};

// The floats a mark writes, in the order written.
struct tWrittenField
{
    uint32_t Bit;
    size_t First;
    // How many neighbours in Values go out from First on: 3 for the seen place, 2 for Direction
    // and Distance.
    size_t Count;
};
// Writer and reader both walk this table, so its order is part of the saved form. It differs from
// the order of the indexes: TimeSinceLastSeen at 6 comes before Direction at 4. Reordering it
// would make saved floats land in the wrong fields.
constexpr tWrittenField kWrittenFields[] = {
    {kWritesPenalty, kEnemyPenalty, 1},         {kWritesThreat, kEnemyThreat, 1},
    {kWritesPower, kEnemyPower, 1},             {kWritesSinceAttack, kEnemySinceAttack, 1},
    {kWritesSinceSeen, kEnemySinceSeen, 1},     {kWritesSeenPos, kEnemySeenX, 3},
    {kWritesBearing, kEnemyDirection, 2}};

// True for an empty list too, so a row without states after another without states writes nothing
// for them.
bool AllZero(const std::vector<int32_t>& states)
{
    return std::all_of(states.begin(), states.end(), [](int32_t state) { return state == 0; });
}

// Sets a field's bit when the reader could not rebuild the field from its default. The test must
// match the default ReadEnemyPart fills in, or a value left out would come back changed.
uint32_t MarkOf(const tKnownEnemyRow& row, const tKnownEnemyRow& before)
{
    uint32_t mark = row.Flags & kKnownEnemyFlagsMask;
    if (!SameFloatBits(row.Values[kEnemyPenalty], 0.0f))
        mark |= kWritesPenalty;
    if (!SameFloatBits(row.Values[kEnemyThreat], before.Values[kEnemyThreat]))
        mark |= kWritesThreat;
    if (!SameFloatBits(row.Values[kEnemyPower], before.Values[kEnemyPower]))
        mark |= kWritesPower;
    if (!SameFloatBits(row.Values[kEnemySinceAttack], 0.0f))
        mark |= kWritesSinceAttack;
    if (!SameFloatBits(row.Values[kEnemySinceSeen], 0.0f))
        mark |= kWritesSinceSeen;
    // A clear bit has a meaning of its own here and for the bearing below: the reader turns it
    // back into SeenWhereItStands or FromLookingPlace.
    if (!row.SeenWhereItStands)
        mark |= kWritesSeenPos;
    if (!row.FromLookingPlace)
        mark |= kWritesBearing;
    // The length counts as well as the values. After a row with three states, {0, 0, 0} is left
    // out, but {0, 0} is written because the reader would make three zeros of it.
    if (row.TargetStates.size() != before.TargetStates.size() || !AllZero(row.TargetStates))
        mark |= kWritesStates;
    return mark;
}

void AppendEnemyPart(std::string& text, const tKnownUnits& known)
{
    text += text.empty() ? "E" : " E";
    AppendHexWord(text, uint32_t(known.Enemies.size()));
    for (const float value : known.LookingPlace)
        AppendHexFloat(text, value);
    // Ids and marks are gathered ahead of the rows because each goes out as a column of its own,
    // where equal neighbours fall together into runs.
    std::vector<uint32_t> ids;
    std::vector<uint32_t> marks;
    // Stands in as the row before row 0: threat and power 0, no states. ReadEnemyPart starts from
    // the same blank row.
    const tKnownEnemyRow first;
    for (size_t i = 0; i < known.Enemies.size(); ++i)
    {
        ids.push_back(known.Enemies[i].Unit);
        marks.push_back(MarkOf(known.Enemies[i], i == 0 ? first : known.Enemies[i - 1]));
    }
    AppendIdRuns(text, ids);
    // Rows alike in what they write share one word, "<mark>x<count>".
    for (size_t i = 0; i < marks.size();)
    {
        size_t run = 1;
        while (i + run < marks.size() && marks[i + run] == marks[i])
            ++run;
        AppendHexWord(text, marks[i]);
        AppendRunLength(text, run);
        i += run;
    }
    for (size_t i = 0; i < known.Enemies.size(); ++i)
    {
        const tKnownEnemyRow& row = known.Enemies[i];
        const std::array<float, 10>& v = row.Values;
        // The mark is already in the text, so this loop writes only the fields it names; a row
        // with no writing bit adds no word here.
        const uint32_t mark = marks[i];
        for (const tWrittenField& field : kWrittenFields)
            if ((mark & field.Bit) != 0)
                for (size_t index = field.First; index < field.First + field.Count; ++index)
                    AppendHexFloat(text, v[index]);
        if ((mark & kWritesStates) != 0)
        {
            AppendHexWord(text, uint32_t(row.TargetStates.size()));
            for (const int32_t state : row.TargetStates)
                AppendSignedHex(text, state);
        }
    }
}

// Walks the words once, front to back. A word is used up even when it turns out bad, so callers
// give up at the first failure instead of trying another reading. The words are views, and the
// text behind them must outlive the reader.
class cWordReader
{
public:
    explicit cWordReader(std::string_view text) : m_Words(SplitSavedWords(text)) {}

    bool AtEnd() const { return m_At == m_Words.size(); }
    bool Next(std::string_view& word)
    {
        if (AtEnd())
            return false;
        word = m_Words[m_At++];
        return true;
    }
    // Refuses 0, since the writer leaves an empty part out altogether, and refuses more than
    // `most` before anything is made from the count.
    bool Count(size_t most, size_t& out)
    {
        std::string_view word;
        uint32_t value = 0;
        if (!Next(word) || !ParseHexWord(word, value) || value == 0 || value > most)
            return false;
        out = value;
        return true;
    }
    bool Float(float& out)
    {
        std::string_view word;
        return Next(word) && ParseHexFloat(word, FLT_MAX, out);
    }
    // The next id from its difference to the one before.
    bool Id(int64_t& previous, uint32_t& out)
    {
        std::string_view word;
        int64_t step = 0;
        if (!Next(word) || !ParseSignedHex(word, step) || !IdAfter(previous, step, out))
            return false;
        previous = out;
        return true;
    }
    static bool IdAfter(int64_t previous, int64_t step, uint32_t& out)
    {
        // The sum is made in 64 bits and then checked, so a step of -1 from 0 fails instead of
        // wrapping round to the highest id.
        const int64_t id = previous + step;
        if (id < 0 || id > int64_t(UINT32_MAX))
            return false;
        out = uint32_t(id);
        return true;
    }

private:
    std::vector<std::string_view> m_Words;
    size_t m_At = 0;
};

// Undoes AppendIdRuns: "5 1x3" with a count of 4 gives 5, then 6, 7 and 8. `previous` carries on
// from one run into the next.
bool ReadIdRuns(cWordReader& reader, size_t count, std::vector<uint32_t>& ids)
{
    int64_t previous = 0;
    while (ids.size() < count)
    {
        std::string_view word;
        if (!reader.Next(word))
            return false;
        // Without an "x" this is npos: the run stays 1 and substr(0, times) below takes the whole
        // word.
        const size_t times = word.find('x');
        uint32_t run = 1;
        if (times != std::string_view::npos &&
            (!ParseHexWord(word.substr(times + 1), run) || run < 2 || run > count - ids.size()))
            return false;
        int64_t step = 0;
        if (!ParseSignedHex(word.substr(0, times), step))
            return false;
        for (uint32_t i = 0; i < run; ++i)
        {
            uint32_t id = 0;
            if (!cWordReader::IdAfter(previous, step, id))
                return false;
            ids.push_back(id);
            previous = id;
        }
    }
    return true;
}

// A count of 0 is good here, unlike in cWordReader::Count: a row without states after a row with
// some has to say so.
bool ReadTargetStates(cWordReader& reader, std::vector<int32_t>& states)
{
    std::string_view word;
    uint32_t count = 0;
    if (!reader.Next(word) || !ParseHexWord(word, count) || count > kMostKnownTargetStates)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        int64_t state = 0;
        // A parsed size can reach UINT32_MAX, so the range is checked before narrowing: "80000000"
        // is refused, while "-80000000" is just INT32_MIN.
        if (!reader.Next(word) || !ParseSignedHex(word, state) || state < INT32_MIN || state > INT32_MAX)
            return false;
        states.push_back(int32_t(state));
    }
    return true;
}

// Reads an id step, the flags, all ten floats in index order and the states. SeenWhereItStands and
// FromLookingPlace stay false, so the floats stand as read.
bool ReadEnemyRow(cWordReader& reader, int64_t& previous, tKnownEnemyRow& row)
{
    std::string_view word;
    if (!reader.Id(previous, row.Unit) || !reader.Next(word) || !ParseHexWord(word, row.Flags) ||
        (row.Flags & ~kKnownEnemyFlagsMask) != 0)
        return false;
    for (float& value : row.Values)
        if (!reader.Float(value))
            return false;
    return ReadTargetStates(reader, row.TargetStates);
}

// The "E" part after its count: the looking place, the ids, the marks, then each row's written fields.
bool ReadEnemyPart(cWordReader& reader, size_t count, tKnownUnits& known)
{
    for (float& value : known.LookingPlace)
        if (!reader.Float(value))
            return false;
    std::vector<uint32_t> ids;
    if (!ReadIdRuns(reader, count, ids))
        return false;
    std::vector<uint32_t> marks;
    while (marks.size() < count)
    {
        std::string_view word;
        if (!reader.Next(word))
            return false;
        const size_t times = word.find('x');
        uint32_t run = 1;
        uint32_t mark = 0;
        // The run may not pass what is left of the count, so the list ends at exactly `count`
        // marks. An unknown bit fails the read, as nothing tells what words it would stand for.
        if ((times != std::string_view::npos &&
             (!ParseHexWord(word.substr(times + 1), run) || run < 2 || run > count - marks.size())) ||
            !ParseHexWord(word.substr(0, times), mark) || (mark & ~kEnemyMarkMask) != 0)
            return false;
        marks.insert(marks.end(), run, mark);
    }
    const tKnownEnemyRow first;
    for (size_t i = 0; i < count; ++i)
    {
        // Refers into known.Enemies, whose storage the push_back at the end of the loop may move.
        // Whatever is taken from the row before must be read ahead of that call.
        const tKnownEnemyRow& before = i == 0 ? first : known.Enemies.back();
        tKnownEnemyRow row;
        row.Unit = ids[i];
        row.Flags = marks[i] & kKnownEnemyFlagsMask;
        // Threat and Power start as the row before's and are overwritten when the mark says they
        // were written. Threats 2, 2, 5 thus take words in the first and third rows only.
        row.Values[kEnemyThreat] = before.Values[kEnemyThreat];
        row.Values[kEnemyPower] = before.Values[kEnemyPower];
        for (const tWrittenField& field : kWrittenFields)
            if ((marks[i] & field.Bit) != 0)
                for (size_t index = field.First; index < field.First + field.Count; ++index)
                    if (!reader.Float(row.Values[index]))
                        return false;
        row.SeenWhereItStands = (marks[i] & kWritesSeenPos) == 0;
        row.FromLookingPlace = (marks[i] & kWritesBearing) == 0;
        if ((marks[i] & kWritesStates) != 0)
        {
            if (!ReadTargetStates(reader, row.TargetStates))
                return false;
        }
        else
            row.TargetStates.assign(before.TargetStates.size(), 0);
        known.Enemies.push_back(std::move(row));
    }
    return true;
}

bool ReadParts(std::string_view text, tKnownUnits& known)
{
    cWordReader reader(text);
    // The parts in this order, each only when it holds a record.
    std::string_view tag;
    // False only for a text without words, which is what WriteKnownUnits makes of no records.
    const bool any = reader.Next(tag);
    size_t count = 0;
    if (any && tag == "f")
    {
        if (!reader.Count(kMostKnownUnits, count) || !ReadIdRuns(reader, count, known.Friends))
            return false;
        // With no word left the text has ended cleanly after a whole part. Otherwise `tag` now
        // holds the next part's tag for the tests below.
        if (!reader.Next(tag))
            return true;
    }
    if (any && tag == "E")
    {
        if (!reader.Count(kMostKnownEnemies, count) || !ReadEnemyPart(reader, count, known))
            return false;
        if (!reader.Next(tag))
            return true;
    }
    // The form of older saves: every row whole.
    else if (any && tag == "e")
    {
        if (!reader.Count(kMostKnownUnits, count))
            return false;
        int64_t previous = 0;
        // Row by row: a count the text does not hold fails at its end, before much is made.
        for (size_t i = 0; i < count; ++i)
            if (!ReadEnemyRow(reader, previous, known.Enemies.emplace_back()))
                return false;
        if (!reader.Next(tag))
            return true;
    }
    if (any && tag == "m")
    {
        if (!reader.Count(kMostKnownUnits, count))
            return false;
        int64_t previous = 0;
        for (size_t i = 0; i < count; ++i)
            if (tKnownMountRow& row = known.Mounts.emplace_back(); !reader.Id(previous, row.Unit) || !reader.Float(row.Score))
                return false;
        // Mounts are the last part, so a word left over makes the whole text bad.
        return reader.AtEnd();
    }
    // An empty text gets here and succeeds. So does a tag that fits no part in its place, and that
    // fails: an "f" after the "E" part is one, as friends must come first.
    return !any;
}
} // namespace

std::string WriteKnownUnits(const tKnownUnits& known)
{
    std::string text;
    if (!known.Friends.empty())
    {
        text += "f";
        AppendHexWord(text, uint32_t(known.Friends.size()));
        AppendIdRuns(text, known.Friends);
    }
    if (!known.Enemies.empty())
        AppendEnemyPart(text, known);
    if (!known.Mounts.empty())
    {
        text += text.empty() ? "m" : " m";
        AppendHexWord(text, uint32_t(known.Mounts.size()));
        int64_t previous = 0;
        for (const tKnownMountRow& row : known.Mounts)
        {
            // Steps as in the id runs, but without counts: each id is followed by its score, so
            // equal steps never stand side by side.
            AppendSignedHex(text, int64_t(row.Unit) - previous);
            previous = row.Unit;
            AppendHexFloat(text, row.Score);
        }
    }
    return text;
}

bool ReadKnownUnits(std::string_view text, tKnownUnits& known)
{
    // ReadParts fills its record as it goes and may stop halfway, so the caller's record is
    // replaced only after the result is known.
    tKnownUnits read;
    if (!ReadParts(text, read))
    {
        known = tKnownUnits();
        return false;
    }
    known = std::move(read);
    return true;
}
