#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Libs/Runtime/String.h"
#include "Libs/Runtime/WString.h"

// Reads the buffer header the strings keep in front of their characters.
struct cStringTestAccess
{
    static int32_t Count(const cString& s) { return s.GetHeader()->count; }
    static int32_t Capacity(const cString& s) { return s.GetHeader()->capacity; }
    static uint32_t HashWord(const cString& s) { return s.GetHeader()->hash; }
    static void SetHashWord(const cString& s, uint32_t hash) { s.GetHeader()->hash = hash; }
    using HashPath = cString::HashPath;
    static uint32_t HashBy(const char* chars, int32_t count, HashPath widest)
    {
        return cString::HashChars(chars, count, widest);
    }
};

namespace
{
using Access = cStringTestAccess;

// Usable from any static initialiser: no constructor runs.
constinit cString g_staticString;

std::string_view View(const cString& s) { return {s.GetText(), static_cast<size_t>(s.GetLength())}; }

bool IsSharedEmpty(const cString& s) { return s.GetText() == cString::GetEmpty().GetText(); }

TEST(String, HashRotatesLeftThreeAndAddsEachByte)
{
    static_assert(cString::GetHash("abc", 3) == 7091);
    struct Case
    {
        std::string_view text;
        uint32_t hash;
    };
    const Case kCases[] = {
        {"", 0},
        {"a", 97},
        {"abc", 7091},
        {"\xff", 255},
        // Bits rotated out at the top come back at the bottom.
        {"\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff", 3681400575u},
        {{"a\0b", 3}, 6306}, // the whole length, zero byte included
    };
    for (const Case& c : kCases) {
        const cString s(c.text.data(), static_cast<int32_t>(c.text.size()));
        EXPECT_EQ(s.GetHash(), c.hash) << c.text;
        EXPECT_EQ(cString::GetHash(c.text.data(), static_cast<int32_t>(c.text.size())), c.hash);
        EXPECT_EQ(Access::HashWord(s), c.hash);
    }
    EXPECT_EQ(Access::HashWord(cString::GetEmpty()), 0u);
}

// A repeatable stream of numbers for the hash tests' texts (a linear congruential step).
class TextRandom
{
  public:
    explicit TextRandom(uint32_t seed) : m_State(seed) {}
    uint32_t Next()
    {
        m_State = m_State * 1103515245u + 12345u;
        return m_State;
    }

  private:
    uint32_t m_State;
};

// The bytes that take the hash from 0 to the given state: each step back clears the low byte and
// rotates right, so no step forward carries out of the top.
std::string BytesReaching(uint32_t state)
{
    std::string bytes;
    while (state != 0) {
        bytes.insert(bytes.begin(), static_cast<char>(state & 0xFF));
        state = (state & ~0xFFu) >> 3;
    }
    return bytes;
}

// The hash by each way the processor has (the narrower ones as well as the one GetHash takes), against
// the definition.
::testing::AssertionResult HashesByTheRule(const char* text, int32_t length)
{
    const uint32_t rule = cString::HashSerially(0, text, length);
    for (const Access::HashPath path : {Access::HashPath::Blocks, Access::HashPath::Sse2, Access::HashPath::Avx2,
                                        Access::HashPath::Avx512})
        if (const uint32_t hash = Access::HashBy(text, length, path); hash != rule)
            return ::testing::AssertionFailure()
                   << "way " << int(path) << " gives " << hash << ", the rule " << rule << " (length " << length << ")";
    if (cString::GetHash(text, length) != rule)
        return ::testing::AssertionFailure() << "GetHash differs from the rule (length " << length << ")";
    return ::testing::AssertionSuccess();
}

// Every length to 300 from every start in 32 bytes, by every way, over letters, bytes of any value, high
// bytes, all ones, and texts that keep the state next to a carry: seven in eight (or three in four) bytes
// fill the low byte of the rotated state with ones, so the state climbs to all ones and stays there, and
// the others make it carry.
TEST(String, HashOfEveryLengthFromEveryStartEqualsTheByteByByteRule)
{
    constexpr int32_t kLongest = 300;
    constexpr int32_t kStarts = 32;
    std::vector<char> buffer(kStarts + kLongest);
    TextRandom random(2024);
    const auto next = [&random] { return random.Next() >> 16; };
    for (int kind = 0; kind < 6; ++kind)
        for (int32_t start = 0; start < kStarts; ++start) {
            uint32_t state = 0;
            for (size_t i = 0; i < buffer.size(); ++i) {
                const uint32_t r = next();
                const uint32_t rotated = (state << 3) | (state >> 29);
                const uint32_t fill = 0xFFu - (rotated & 0xFFu);
                const uint32_t byte = kind == 0   ? 'a' + r % 26
                                      : kind == 1 ? r & 0xFFu
                                      : kind == 2 ? 0x80u | (r & 0x7Fu)
                                      : kind == 3 ? 0xFFu
                                      : (r & (kind == 4 ? 7u : 3u)) != 0 ? fill
                                                                          : r & 0xFFu;
                buffer[i] = static_cast<char>(byte);
                if (static_cast<int32_t>(i) >= start)
                    state = rotated + byte;
            }
            for (int32_t length = 0; length <= kLongest; ++length)
                ASSERT_TRUE(HashesByTheRule(buffer.data() + start, length)) << "kind " << kind << " start " << start;
        }
}

// Many texts of two runs that keep the state next to a carry as above: the wide way's sums then reach the
// rare values that fold to a small state only in a second step.
TEST(String, HashOfManyTextsNearACarryEqualsTheByteByByteRule)
{
    TextRandom random(4711);
    std::string text(256, '\0');
    for (int i = 0; i < 4000; ++i) {
        uint32_t state = 0;
        for (char& c : text) {
            const uint32_t r = random.Next() >> 12;
            const uint32_t rotated = (state << 3) | (state >> 29);
            const uint32_t byte = (r & (i % 2 == 0 ? 3u : 7u)) != 0 ? 0xFFu - (rotated & 0xFFu) : (r >> 4) & 0xFFu;
            c = static_cast<char>(byte);
            state = rotated + byte;
        }
        ASSERT_TRUE(HashesByTheRule(text.data(), 256)) << "text " << i;
    }
}

// A run that carries twice, next to all ones and in the last steps of a block, where the wide way's sums
// show the states only after their second fold.
TEST(String, HashOfARunWhoseSumsFoldTwiceEqualsTheByteByByteRule)
{
    const std::string_view hex = "ff070707070707b5960707070707bf2c3add174ecf5f47020004e00704070407070707010000001087"
                                 "070707072237241e0707070707a31fa6f75cf74707075d2f01079a52de4f07040707070207010000fb"
                                 "2f8ecf07a60f070fbf070207070207070700003087070707070707a1350772af0707dd570209f70307"
                                 "0707000707";
    std::string text;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        text += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    ASSERT_EQ(text.size(), 128u);
    EXPECT_EQ(cString::HashSerially(0, text.data(), 128), 0x1FFFFFFFu);
    EXPECT_TRUE(HashesByTheRule(text.data(), 128));
    text += text;
    EXPECT_TRUE(HashesByTheRule(text.data(), 256));
}

// The hash takes eight bytes a step when it can prove no step carries out of the top; texts that pass
// through the states next to a carry, at every place in a step of eight, must still give the values of
// the definition. Leading zeros keep the hash at 0: the long leads put those states at the end of a run
// of 32 steps, where the next run begins, and past it.
TEST(String, HashOfLongTextsEqualsTheByteByByteDefinition)
{
    const uint32_t kStates[] = {0xFFFFFFFFu, 0xFFFFFF00u, 0x1FFFFFE0u, 0x1FFFFFFFu, 0x007FFFC0u, 0xE07FFFC0u,
                                0x00FFFFFFu, 0x00000100u, 0x00000000u, 0x9E3779B9u};
    const char kTails[] = {'\xff', '\x00', '\x01', 'a', '\x80'};
    std::vector<int32_t> leads;
    for (int32_t lead = 0; lead < 8; ++lead)
        leads.push_back(lead);
    for (int32_t lead = 236; lead < 264; ++lead)
        leads.push_back(lead);
    TextRandom random(12345);
    for (const uint32_t state : kStates)
        for (const int32_t lead : leads)
            for (const char tail : kTails)
                for (int32_t tailLength = 0; tailLength <= 40; ++tailLength) {
                    std::string text(static_cast<size_t>(lead), '\0');
                    text += BytesReaching(state);
                    for (int32_t i = 0; i < tailLength; ++i) {
                        const uint32_t r = random.Next();
                        // Mostly the tail byte, now and then another, so the states wander near the edge.
                        text += (r >> 28) == 0 ? static_cast<char>(r >> 16) : tail;
                    }
                    const auto length = static_cast<int32_t>(text.size());
                    ASSERT_EQ(cString::GetHash(text.data(), length), cString::HashSerially(0, text.data(), length))
                        << "state " << state << " lead " << lead << " tail " << int(tail) << " length " << length;
                    ASSERT_TRUE(HashesByTheRule(text.data(), length))
                        << "state " << state << " lead " << lead << " tail " << int(tail);
                }
    EXPECT_EQ(cString::HashSerially(0, BytesReaching(0x1FFFFFE0u).data(),
                                    static_cast<int32_t>(BytesReaching(0x1FFFFFE0u).size())),
              0x1FFFFFE0u);
}

// Every start within a sixteen-byte line and every length to 70, then the lengths around the long runs,
// over three kinds of bytes: letters, bytes of any value, and all ones (a state next to a carry at
// every block).
TEST(String, HashFromAnyStartAndLengthEqualsTheByteByByteRule)
{
    constexpr int32_t kLongest = 1100;
    alignas(16) char buffer[16 + kLongest];
    std::vector<int32_t> lengths;
    for (int32_t length = 0; length <= 70; ++length)
        lengths.push_back(length);
    for (const int32_t length : {127, 128, 129, 255, 256, 257, 263, 280, 511, 512, 1024, 1031, kLongest})
        lengths.push_back(length);
    TextRandom random(777);
    for (int kind = 0; kind < 3; ++kind) {
        for (char& c : buffer) {
            const uint32_t r = random.Next();
            c = kind == 0 ? static_cast<char>('a' + (r >> 16) % 26) : kind == 1 ? static_cast<char>(r >> 16) : '\xff';
        }
        for (int32_t start = 0; start < 16; ++start)
            for (const int32_t length : lengths) {
                const char* text = buffer + start;
                ASSERT_EQ(cString::GetHash(text, length), cString::HashSerially(0, text, length))
                    << "kind " << kind << " start " << start << " length " << length;
            }
    }
}

// A state next to a carry reached at every place of the first run of 32 blocks, then a tail: whichever
// state of the run is near the carry, the run must be taken again byte-exact.
TEST(String, HashNearACarryAnywhereInALongRunEqualsTheByteByByteRule)
{
    const uint32_t kStates[] = {0xFFFFFFFFu, 0xFFFFFF00u, 0x1FFFFFE0u, 0x1FFFFFFFu, 0x007FFFC0u,
                                0xE07FFFC0u, 0x00FFFFFFu, 0x007FFFFFu, 0x00FFFFC0u};
    for (const uint32_t state : kStates) {
        const std::string reach = BytesReaching(state);
        for (auto end = static_cast<int32_t>(reach.size()); end <= 264; ++end)
            for (const char tail : {'\xff', '\x00', '\x80', 'a', '\x01'}) {
                std::string text(static_cast<size_t>(end) - reach.size(), '\0');
                text += reach;
                text.resize(300, tail);
                ASSERT_EQ(cString::GetHash(text.data(), 300), cString::HashSerially(0, text.data(), 300))
                    << "state " << state << " end " << end << " tail " << int(tail);
                ASSERT_TRUE(HashesByTheRule(text.data(), 300)) << "state " << state << " end " << end;
            }
    }
}

// A state next to a carry at the end of any block of the first two runs, then letters that vary: the run
// after it must not take that state as tested. (A constant tail drives the states into the tests' reach
// again and hides it.)
TEST(String, HashNearACarryThenVaryingLettersEqualsTheByteByByteRule)
{
    const uint32_t kStates[] = {0xFFFFFFFFu, 0xFFFFFF00u, 0x1FFFFFE0u, 0x1FFFFFFFu, 0x007FFFC0u,
                                0xE07FFFC0u, 0x00FFFFFFu, 0x007FFFFFu, 0x00FFFFC0u};
    TextRandom random(99);
    for (const uint32_t state : kStates) {
        const std::string reach = BytesReaching(state);
        for (int32_t end = 8; end <= 256; end += 8) {
            if (end < static_cast<int32_t>(reach.size()))
                continue;
            std::string text(static_cast<size_t>(end) - reach.size(), '\0');
            text += reach;
            while (text.size() < 300)
                text += static_cast<char>('a' + (random.Next() >> 16) % 26);
            ASSERT_TRUE(HashesByTheRule(text.data(), 300)) << "state " << state << " end " << end;
        }
    }
}

// Letters, then a short stretch anywhere in the first runs that drives the state to all ones and makes it
// carry now and then, then letters again: the carry may show in one state only, the one after its block,
// and nothing after it shows it again.
TEST(String, HashOfLettersWithAStretchNearACarryEqualsTheByteByByteRule)
{
    TextRandom random(31337);
    const auto next = [&random] { return random.Next() >> 8; };
    std::string text(300, '\0');
    for (int i = 0; i < 3000; ++i) {
        const uint32_t from = next() % 280;
        const uint32_t to = from + 4 + next() % 24;
        uint32_t state = 0;
        for (uint32_t at = 0; at < text.size(); ++at) {
            const uint32_t r = next();
            const uint32_t rotated = (state << 3) | (state >> 29);
            const uint32_t byte = at >= from && at < to && r % 8 != 0 ? 0xFFu - (rotated & 0xFFu) : 'a' + (r >> 3) % 26;
            text[at] = static_cast<char>(byte);
            state = rotated + byte;
        }
        ASSERT_TRUE(HashesByTheRule(text.data(), 300)) << "stretch " << from << ".." << to;
    }
}

// Letters, then eight or nine steps that fill the state with ones, then a carry at one of the last five
// steps of a block, then letters: the carry is seen only by the tests of the states at the block's ends,
// whatever the block's last two bytes are.
TEST(String, HashOfACarryInEachOfTheLastFiveStepsOfABlockEqualsTheByteByByteRule)
{
    TextRandom random(2718);
    const auto letter = [&random] { return static_cast<uint32_t>('a' + (random.Next() >> 16) % 26); };
    for (int32_t block = 1; block < 36; ++block)
        for (int32_t step = 4; step <= 8; ++step)
            for (int variant = 0; variant < 8; ++variant)
            {
                const int32_t carryAt = 8 * block + step - 1;
                const int32_t fillFrom = carryAt - 8 - variant % 2;
                std::string text(300, '\0');
                uint32_t state = 0;
                bool carried = false;
                for (int32_t at = 0; at < static_cast<int32_t>(text.size()); ++at)
                {
                    const uint32_t rotated = (state << 3) | (state >> 29);
                    const uint32_t byte = at >= fillFrom && at < carryAt ? 0xFFu - (rotated & 0xFFu) : letter();
                    text[static_cast<size_t>(at)] = static_cast<char>(byte);
                    state = rotated + byte;
                    if (at == carryAt)
                        carried = state < byte;
                }
                ASSERT_TRUE(carried) << "block " << block << " step " << step;
                ASSERT_TRUE(HashesByTheRule(text.data(), 300)) << "block " << block << " step " << step;
                ASSERT_TRUE(HashesByTheRule(text.data(), 128)) << "block " << block << " step " << step;
            }
}

TEST(String, EditsClearTheStoredHash)
{
    cString t("abc");
    t.GetHash();
    t.MakeUpper();
    EXPECT_EQ(Access::HashWord(t), 0u);
    EXPECT_EQ(t.GetHash(), cString::GetHash("ABC", 3));
}

TEST(String, GetHashReadsTheStoredHashBack)
{
    const cString s("abc");
    EXPECT_EQ(s.GetHash(), 7091u);
    // A stored word is taken as it stands: the text is not hashed again.
    Access::SetHashWord(s, 12345u);
    EXPECT_EQ(s.GetHash(), 12345u);
    const cString copy(s);
    EXPECT_EQ(copy.GetHash(), 12345u);
}

TEST(String, AnUnsetStringIsWrittenInItsOwnBuffer)
{
    cString s = cString::InitUnset(5);
    ASSERT_EQ(s.GetLength(), 5);
    EXPECT_EQ(s.GetText()[5], '\0');
    const char* const buffer = s.GetText();
    char* const written = s.GetBuffer(5);
    EXPECT_EQ(written, buffer); // no new buffer, so nothing is copied or cleared
    std::memcpy(written, "abcde", 5);
    s.ReleaseBuffer(5);
    EXPECT_EQ(std::string(s.GetText()), "abcde");
    EXPECT_TRUE(cString::InitUnset(0).IsEmpty());
}

TEST(String, InPlaceAssignAndAppendClearTheStoredHash)
{
    cString s = cString::InitReserved(16);
    s.AssignCopy("abc", 3);
    EXPECT_EQ(s.GetHash(), 7091u);
    const char* const buffer = s.GetText();
    s.AssignCopy("xyz", 3);
    ASSERT_EQ(s.GetText(), buffer); // edited in place
    EXPECT_EQ(s.GetHash(), cString::GetHash("xyz", 3));
    s.AppendChars("de", 2);
    ASSERT_EQ(s.GetText(), buffer);
    EXPECT_EQ(s.GetHash(), cString::GetHash("xyzde", 5));
    s.SetAt(0, 'Q');
    EXPECT_EQ(s.GetHash(), cString::GetHash("Qyzde", 5));
}

TEST(String, EveryEmptyResultIsTheSharedEmptyString)
{
    const char chars[] = "xyz";
    const cString kEmpties[] = {
        cString(),
        cString(nullptr),
        cString(""),
        cString::InitEmpty(),
        cString::InitRepeated('x', 0),
        cString::InitRepeated('x', -3),
        cString::InitFromChars(chars, 0),
        cString::InitReserved(0),
        cString::InitCopy(cString::GetEmpty()),
        cString("abc").Mid(5, 10),
        cString("abc").Left(-1),
        ConcatStringText(cString(), ""),
        g_staticString,
    };
    for (const cString& s : kEmpties) {
        EXPECT_TRUE(IsSharedEmpty(s));
        EXPECT_EQ(s.GetLength(), 0);
        EXPECT_EQ(s.GetText()[0], 0);
    }
    EXPECT_EQ(Access::Count(cString::GetEmpty()), -1);
}

TEST(String, CopiesShareTheBufferUntilOneIsWritten)
{
    const cString a("hello");
    cString b(a);
    EXPECT_EQ(a.GetText(), b.GetText());
    EXPECT_EQ(Access::Count(a), 2);

    b.MakeUpper();
    EXPECT_NE(a.GetText(), b.GetText());
    EXPECT_EQ(View(a), "hello");
    EXPECT_EQ(View(b), "HELLO");
    EXPECT_EQ(Access::Count(a), 1);
    EXPECT_EQ(Access::Count(b), 1);
    EXPECT_EQ(Access::Capacity(b), 5);

    cString c;
    c = a;
    cString d = std::move(c);
    EXPECT_EQ(d.GetText(), a.GetText());
    EXPECT_TRUE(IsSharedEmpty(c));
    EXPECT_EQ(Access::Count(a), 2);
    d.SetAt(0, 'j');
    EXPECT_EQ(View(d), "jello");
    EXPECT_EQ(View(a), "hello");
}

TEST(String, AssigningItselfOrACopyChangesNothing)
{
    cString a("text");
    const char* text = a.GetText();
    const cString& alias = a;
    a = alias;
    EXPECT_EQ(a.GetText(), text);
    EXPECT_EQ(Access::Count(a), 1);
    const cString copy(a);
    a.AssignString(copy);
    EXPECT_EQ(a.GetText(), text);
    EXPECT_EQ(Access::Count(a), 2);
}

TEST(String, AssigningEmptyKeepsAnUnsharedBufferButLeavesASharedOne)
{
    cString unshared("abcdef");
    const char* text = unshared.GetText();
    unshared = cString::GetEmpty();
    EXPECT_EQ(unshared.GetText(), text);
    EXPECT_EQ(unshared.GetLength(), 0);
    EXPECT_EQ(Access::Capacity(unshared), 6);

    cString shared("abcdef");
    const cString other(shared);
    shared = cString::GetEmpty();
    EXPECT_TRUE(IsSharedEmpty(shared));
    EXPECT_EQ(Access::Count(other), 1);
}

TEST(String, AssignCopyReusesAnUnsharedBufferThatIsLargeEnough)
{
    cString s("abcdef");
    const char* text = s.GetText();
    s.AssignText("xyz");
    EXPECT_EQ(s.GetText(), text);
    EXPECT_EQ(View(s), "xyz");
    s.AssignCopy(s.GetText() + 1, 2); // from its own characters
    EXPECT_EQ(View(s), "yz");
    s.AssignText("longer than six");
    EXPECT_EQ(View(s), "longer than six");
    EXPECT_EQ(Access::Capacity(s), 15);
    s = nullptr;
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(String, AppendsInPlaceOnlyWhenUnsharedWithRoom)
{
    cString s("abc   ");
    s.TrimRight();
    const char* text = s.GetText();
    EXPECT_EQ(Access::Capacity(s), 6);
    s.AppendText("de");
    EXPECT_EQ(s.GetText(), text);
    EXPECT_EQ(View(s), "abcde");

    const cString other(s);
    s.AppendChar('f');
    EXPECT_NE(s.GetText(), other.GetText());
    EXPECT_EQ(View(other), "abcde");
    EXPECT_EQ(View(s), "abcdef");
    EXPECT_EQ(Access::Capacity(s), 6);

    s += s; // its own text
    EXPECT_EQ(View(s), "abcdefabcdef");
    s += "!";
    s.AppendChars(nullptr, 4);
    s.AppendText(nullptr);
    EXPECT_EQ(View(s), "abcdefabcdef!");
}

TEST(String, AppendsToAnOwnTextGrowItsRoomGeometrically)
{
    // A million one-character appends change the buffer a few dozen times, not once per append.
    cString s("x");
    int buffers = 1;
    const char* text = s.GetText();
    for (int i = 0; i < 1000000; ++i) {
        s.AppendChar(char('a' + i % 26));
        if (s.GetText() != text) {
            ++buffers;
            text = s.GetText();
        }
    }
    EXPECT_EQ(s.GetLength(), 1000001);
    EXPECT_EQ(s.GetText()[1000000], 'a' + 999999 % 26);
    EXPECT_LE(buffers, 40);
    EXPECT_GE(Access::Capacity(s), s.GetLength());

    // Growing a shared text leaves the other holder's exact-size buffer untouched.
    const cString other(s);
    s.AppendChar('!');
    EXPECT_EQ(other.GetLength(), 1000001);
    EXPECT_EQ(s.GetLength(), 1000002);
    EXPECT_EQ(Access::Capacity(s), 1000002);
}

TEST(String, ConcatenationMakesExactSizeBuffers)
{
    const cString a("ab");
    const cString b("cde");
    const cString kResults[] = {a + b, ConcatStringText(a, "cde"), ConcatTextString("ab", b), "ab" + b};
    for (const cString& r : kResults) {
        EXPECT_EQ(View(r), "abcde");
        EXPECT_EQ(Access::Capacity(r), 5);
        EXPECT_EQ(Access::Count(r), 1);
    }
    EXPECT_EQ(View(a + nullptr), "ab");
}

TEST(String, ZeroBytesInsideKeepTheLengthButStopTextOperations)
{
    const cString s("ab\0cd", 5);
    const cString copy(s);
    EXPECT_EQ(copy.GetLength(), 5);
    EXPECT_EQ(View(s + s), std::string_view("ab\0cdab\0cd", 10));
    cString appended("x");
    appended += s;
    EXPECT_EQ(View(appended), std::string_view("xab\0cd", 6));

    EXPECT_EQ(s.FindChar('c'), -1);
    EXPECT_EQ(s.Find("cd"), -1);
    EXPECT_EQ(s.Compare("ab"), 0);
    cString formatted;
    formatted.Format("[%s]", s.GetText());
    EXPECT_EQ(View(formatted), "[ab]");
}

TEST(String, ComparesBytesAsUnsignedAndIgnoresOnlyAsciiCase)
{
    struct Case
    {
        const char* a;
        const char* b;
        int32_t compare;
        int32_t noCase;
    };
    const Case kCases[] = {
        {"abc", "abc", 0, 0},
        {"abc", "abd", -1, -1},
        {"abc", "ab", 1, 1},
        {"", "a", -1, -1},
        {"\x80", "a", 1, 1},
        {"ABC", "abc", -1, 0},
        {"Hello", "hELLO", -1, 0},
        {"\xc9", "\xe9", -1, -1}, // no locale: only A to Z fold
        {"[", "A", 1, -1},       // folds to lower case, as the C library's stricmp
    };
    for (const Case& c : kCases) {
        const cString a(c.a);
        EXPECT_EQ(a.Compare(cString(c.b)), c.compare) << c.a << " " << c.b;
        EXPECT_EQ(a.Compare(c.b), c.compare);
        EXPECT_EQ(a.CompareNoCase(cString(c.b)), c.noCase) << c.a << " " << c.b;
        EXPECT_EQ(a.CompareNoCase(c.b), c.noCase);
    }
    EXPECT_EQ(cString("a").Compare(nullptr), 1);
    EXPECT_TRUE(cString("a") < cString("b"));
    EXPECT_TRUE(cString("a") == "a");
    EXPECT_TRUE("b" != cString("a"));
    EXPECT_TRUE(cString("b") >= "a");
}

TEST(String, SearchesGiveIndexesOrMinusOne)
{
    const cString s("hello world");
    EXPECT_EQ(s.FindChar('o'), 4);
    EXPECT_EQ(s.FindChar('z'), -1);
    EXPECT_EQ(s.ReverseFind('o'), 7);
    EXPECT_EQ(s.ReverseFind('h'), 0);
    EXPECT_EQ(s.ReverseFind('z'), -1);
    EXPECT_EQ(s.FindOneOf("wr"), 6);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
    EXPECT_EQ(s.FindOneOf(nullptr), -1);

    struct Case
    {
        const char* text;
        int32_t start;
        int32_t found;
    };
    const Case kCases[] = {
        {"o", 0, 4}, {"o", 5, 7}, {"o", 8, -1}, {"world", 0, 6}, {"hello", -1, -1},
        {"o", 12, -1}, {"", 11, 11}, {"d", 10, 10}, {"worlds", 0, -1},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(s.Find(c.text, c.start), c.found) << c.text << " from " << c.start;
}

TEST(String, SubStringsClampTheirArguments)
{
    const cString s("abc");
    struct Case
    {
        cString result;
        std::string_view expected;
    };
    const Case kCases[] = {
        {s.Left(2), "ab"},      {s.Left(9), "abc"},    {s.Left(-1), ""},     {s.Right(2), "bc"},
        {s.Right(7), "abc"},    {s.Right(0), ""},      {s.Mid(5, 10), ""},   {s.Mid(-2, 2), "ab"},
        {s.Mid(1, 1), "b"},     {s.Mid(1, 99), "bc"},  {s.Mid(1, -4), ""},   {s.Mid(3, 1), ""},
        {s.Mid(1), "bc"},       {s.Mid(-5), "abc"},    {s.Mid(4), ""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(View(c.result), c.expected);
    EXPECT_EQ(Access::Capacity(s.Left(2)), 2);
}

TEST(String, CaseChangesTouchOnlyAsciiLetters)
{
    cString s("aZ\xe9 1-q");
    s.MakeUpper();
    EXPECT_EQ(View(s), "AZ\xe9 1-Q");
    s.MakeLower();
    EXPECT_EQ(View(s), "az\xe9 1-q");
}

TEST(String, ReplaceCharCountsAndKeepsSharingWhenNothingChanges)
{
    cString s("a.b.c");
    const cString copy(s);
    EXPECT_EQ(s.ReplaceChar('.', '.'), 0);
    EXPECT_EQ(s.GetText(), copy.GetText());
    EXPECT_EQ(s.ReplaceChar('.', '/'), 2);
    EXPECT_EQ(View(s), "a/b/c");
    EXPECT_EQ(View(copy), "a.b.c");
}

TEST(String, ReplaceSubstitutesEveryOccurrence)
{
    struct Case
    {
        std::string_view text;
        const char* oldText;
        const char* newText;
        int32_t replaced;
        std::string_view expected;
    };
    const Case kCases[] = {
        {"a,b,c", ",", ";", 2, "a;b;c"},
        {"a,b,c", ",", "<>", 2, "a<>b<>c"},
        {"a--b--", "--", "-", 2, "a-b-"},
        {"aaa", "a", "", 3, ""},
        {"aaaa", "aa", "b", 2, "bb"},
        {"abc", "", "x", 0, "abc"},
        {"abc", nullptr, "x", 0, "abc"},
        {"abc", "x", "y", 0, "abc"},
        {"abc", "b", nullptr, 1, "ac"},
        {"abab", "ab", "abab", 2, "abababab"}, // the inserted text is not searched again
        {{"xa\0xa", 5}, "x", "yy", 2, {"yya\0yya", 7}},
    };
    for (const Case& c : kCases) {
        cString s(c.text.data(), static_cast<int32_t>(c.text.size()));
        const cString before(s);
        EXPECT_EQ(s.Replace(c.oldText, c.newText), c.replaced) << c.text;
        EXPECT_EQ(View(s), c.expected) << c.text;
        if (c.replaced == 0)
            EXPECT_EQ(s.GetText(), before.GetText());
        else
            EXPECT_EQ(View(before), c.text);
    }
}

TEST(String, ReplaceGrowsInPlaceWithRoomAndAcceptsItsOwnText)
{
    cString s = cString::InitReserved(20);
    s.AppendText("a.b");
    const char* text = s.GetText();
    EXPECT_EQ(s.Replace(".", "..."), 1);
    EXPECT_EQ(s.GetText(), text);
    EXPECT_EQ(View(s), "a...b");

    cString own("xy");
    EXPECT_EQ(own.Replace(own.GetText() + 1, own.GetText()), 1);
    EXPECT_EQ(View(own), "xxy");
}

TEST(String, TrimsRemoveWhiteSpaceAtTheEnds)
{
    struct Case
    {
        const char* text;
        std::string_view left;
        std::string_view right;
        std::string_view both;
    };
    const Case kCases[] = {
        {" \t\n\v\f\rab c \r\n", "ab c \r\n", " \t\n\v\f\rab c", "ab c"},
        {"abc", "abc", "abc", "abc"},
        {"   ", "", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : kCases) {
        cString left(c.text), right(c.text), both(c.text);
        left.TrimLeft();
        right.TrimRight();
        both.Trim();
        EXPECT_EQ(View(left), c.left);
        EXPECT_EQ(View(right), c.right);
        EXPECT_EQ(View(both), c.both);
    }
    const cString shared("  x  ");
    cString trimmed(shared);
    trimmed.Trim();
    EXPECT_EQ(View(shared), "  x  ");
}

TEST(String, EmptyAndReleaseGiveTheSharedEmptyString)
{
    cString s("abc");
    s.Empty();
    EXPECT_TRUE(IsSharedEmpty(s));

    cString kept("abc");
    kept.AssignCopy("", 0);
    const char* text = kept.GetText();
    kept.Empty(); // already of length 0: left alone
    EXPECT_EQ(kept.GetText(), text);
    kept.Release();
    EXPECT_TRUE(IsSharedEmpty(kept));
}

TEST(String, BufferAccessGivesPrivateRoomAndEndsAtTheGivenLength)
{
    cString empty;
    EXPECT_EQ(empty.GetBuffer(0), cString::GetEmpty().GetText());
    empty.ReleaseBuffer();
    EXPECT_TRUE(IsSharedEmpty(empty));

    const cString original("abc");
    cString s(original);
    char* buffer = s.GetBuffer(10);
    EXPECT_NE(buffer, original.GetText());
    EXPECT_GE(Access::Capacity(s), 10);
    EXPECT_EQ(std::string_view(buffer), "abc");
    std::snprintf(buffer + 3, 8, "defg");
    s.ReleaseBuffer();
    EXPECT_EQ(View(s), "abcdefg");
    s.GetBuffer(0);
    s.ReleaseBuffer(2);
    EXPECT_EQ(View(s), "ab");
    EXPECT_EQ(View(original), "abc");

    // A buffer filled to its capacity without a terminator still ends inside it.
    char* full = s.GetBuffer(4);
    for (int i = 0; i < Access::Capacity(s); ++i)
        full[i] = 'z';
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), Access::Capacity(s));
}

TEST(String, NumbersAndRepeatsMakeTheirTexts)
{
    struct Case
    {
        int32_t value;
        const char* text;
    };
    const Case kCases[] = {{0, "0"}, {-5, "-5"}, {123456, "123456"}, {INT32_MIN, "-2147483648"}, {INT32_MAX, "2147483647"}};
    for (const Case& c : kCases)
        EXPECT_EQ(View(cString::InitFromInt(c.value)), c.text);
    EXPECT_EQ(View(cString::InitRepeated('x', 3)), "xxx");
    const cString reserved = cString::InitReserved(8);
    EXPECT_EQ(reserved.GetLength(), 0);
    EXPECT_EQ(Access::Capacity(reserved), 8);
}

TEST(String, SetAtOutsideTheTextWritesNothing)
{
    cString s("abc");
    const cString copy(s);
    s.SetAt(3, 'x');
    s.SetAt(-1, 'x');
    EXPECT_EQ(s.GetText(), copy.GetText());
    cString empty;
    empty.SetAt(0, 'x');
    EXPECT_EQ(cString::GetEmpty().GetText()[0], 0);
}

TEST(String, WideConversionKeepsTheLowByte)
{
    cWString wide("ab\xe9");
    wide.SetAt(1, char16_t{0x0141});
    const cString narrow(wide);
    EXPECT_EQ(View(narrow), "aA\xe9");
    cString assigned("longer text");
    assigned.AssignWide(wide);
    EXPECT_EQ(View(assigned), "aA\xe9");
    assigned.AssignWide(cWString());
    EXPECT_EQ(assigned.GetLength(), 0);
    EXPECT_TRUE(IsSharedEmpty(cString::InitFromWide(cWString())));
}

// Format must agree with the C library, including conversions whose size a walk of the format
// cannot know in advance.
#define EXPECT_FORMAT_MATCHES(...)                                                                 \
    do {                                                                                           \
        char expected[16384];                                                                      \
        const int n = std::snprintf(expected, sizeof(expected), __VA_ARGS__);                      \
        ASSERT_TRUE(n >= 0 && n < static_cast<int>(sizeof(expected)));                             \
        cString formatted("old text");                                                             \
        formatted.Format(__VA_ARGS__);                                                             \
        EXPECT_EQ(View(formatted), std::string_view(expected, static_cast<size_t>(n))) << #__VA_ARGS__; \
    } while (false)

TEST(String, FormatMatchesTheCLibrary)
{
    const std::string longText(3000, 'q');
    EXPECT_FORMAT_MATCHES("%ld|%ld", LONG_MAX, LONG_MIN);
    EXPECT_FORMAT_MATCHES("%lld %llu %llx", LLONG_MIN, ULLONG_MAX, ULLONG_MAX);
    EXPECT_FORMAT_MATCHES("%zu %zd %jd %td", SIZE_MAX, static_cast<ptrdiff_t>(PTRDIFF_MIN), INTMAX_MIN,
                          static_cast<ptrdiff_t>(-1));
    EXPECT_FORMAT_MATCHES("%lu%lu%lu%lu%lu%lu%lu%lu", ULONG_MAX, ULONG_MAX, ULONG_MAX, ULONG_MAX, ULONG_MAX, ULONG_MAX,
                          ULONG_MAX, ULONG_MAX);
    EXPECT_FORMAT_MATCHES("%hhd %hd %hu %#o %#x %X", static_cast<signed char>(-3), static_cast<short>(-300),
                          static_cast<unsigned short>(65535), 8u, 255u, 0xabcu);
    EXPECT_FORMAT_MATCHES("[%-20.5s][%20s][%.0s]", "abcdefgh", "r", "gone");
    EXPECT_FORMAT_MATCHES("[%0*d][%-*d][%.*f]", 12, -42, 6, 7, 3, 3.14159);
    EXPECT_FORMAT_MATCHES("%f %e %g %G %a %.20f", 1e300, -1.5e-300, 0.0001, 1e20, 1.0, 1.0 / 3);
    EXPECT_FORMAT_MATCHES("%Lf %Le", static_cast<long double>(1e300) * 1e300L, 2.5L);
    EXPECT_FORMAT_MATCHES("%c%c%% %5c|%-3c|", 'a', 'b', 'c', 'd');
    // The C library's own wide conversions: a walk of the format would take them for narrow texts.
    EXPECT_FORMAT_MATCHES("[%ls][%-12ls][%lc][%.2ls]", L"wide text", L"w", L'x', L"abc");
    EXPECT_FORMAT_MATCHES("%p %p", static_cast<void*>(nullptr), static_cast<const void*>(&longText));
    EXPECT_FORMAT_MATCHES("%s|%2000d|%s", longText.c_str(), 5, longText.c_str());
    EXPECT_FORMAT_MATCHES("%s", "");
    EXPECT_FORMAT_MATCHES("plain");
}

TEST(String, FormatReplacesTheTextAndMayUseItsOwnText)
{
    cString s("ab");
    const cString copy(s);
    s.Format("%s-%s-%d", s.GetText(), s.GetText(), 7);
    EXPECT_EQ(View(s), "ab-ab-7");
    EXPECT_EQ(View(copy), "ab");
    EXPECT_EQ(Access::HashWord(s), 0u);
    s.Format("%s", "");
    EXPECT_EQ(s.GetLength(), 0);
    s.Format("a%cb", 0); // the length stops at the first zero
    EXPECT_EQ(View(s), "a");
}
} // namespace
