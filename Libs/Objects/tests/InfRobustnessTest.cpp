// Deterministic, bounded fuzzing of both readers: cut and mutated documents must load or be refused
// with a report, never crash, and what loads must survive writing and reading again.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/tests/InfTestSupport.h"
#include "Libs/Runtime/Exception.h"

using InfTest::Q;
using InfTest::Std;

namespace
{
constexpr int kRounds = 3000;

const char* const kSeedText =
    "; a sample of everything the lexer knows\r\n"
    "#define SPEED 12.5\r\n"
    "#define PAIR 1, \"two\"\r\n"
    "Name = \"Big Tank\", Bare, -3, .5\r\n"
    "Speed = SPEED\r\n"
    "[Unit]\r\n"
    "{\r\n"
    "\tList = PAIR, 7abc\r\n"
    "\tEmpty = \r\n"
    "\t[Inner]\r\n"
    "\t{\r\n"
    "\t\tText = \"line\r\nbreak\" ; comment\r\n"
    "\t}\r\n"
    "}\r\n";

// Pieces that steer mutations towards the interesting corners.
const char* const kPieces[] = {"[", "]", "{", "}", "=", ",", ";", "\"", "#define X X,X\r\n", "#define ",
                               "#include \"", "\r\n", "\n", "-", ".", "9", "\xFF", "#", "[A]{", "}}"};

class cRandom
{
public:
    explicit cRandom(uint32_t seed) : State(seed) {}
    uint32_t Next()
    {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return State;
    }
    uint32_t Below(uint32_t n) { return Next() % n; }

private:
    uint32_t State;
};

std::string Mutate(std::string input, cRandom& random)
{
    const uint32_t edits = 1 + random.Below(6);
    for (uint32_t i = 0; i < edits && !input.empty(); ++i)
    {
        const size_t at = random.Below(uint32_t(input.size()));
        switch (random.Below(5))
        {
        case 0: input[at] = char(1 + random.Below(255)); break;
        case 1: input.erase(at, 1 + random.Below(8)); break;
        case 2: input.insert(at, kPieces[random.Below(sizeof(kPieces) / sizeof(kPieces[0]))]); break;
        case 3: input.resize(at); break;
        default: input.insert(at, input.substr(random.Below(uint32_t(input.size())), random.Below(16))); break;
        }
    }
    return input;
}

// Loads a document; false when it was refused with the file exception.
bool Load(const std::string& bytes, std::unique_ptr<cInfFile>& file)
{
    try
    {
        // A folder that does not exist keeps includes of the mutated text from finding real files.
        file = std::make_unique<cInfFile>("no such folder/fuzz.inf", Q(bytes));
        return true;
    }
    catch (cFileException* exception)
    {
        delete exception;
        return false;
    }
}

TEST(InfRobustness, MutatedTextLoadsOrIsRefused)
{
    InfTest::cReports reports;
    cRandom random(20261215);
    for (int round = 0; round < kRounds; ++round)
    {
        const std::string input = Mutate(kSeedText, random);
        std::unique_ptr<cInfFile> file;
        if (!Load(input, file))
            continue;
        // Whatever was read goes through the binary form unchanged, apart from the trimming of
        // section names that binary reading does and zero bytes that end stored strings.
        if (input.find('\0') != std::string::npos)
            continue;
        // The text form refuses a section name it would not read back (a double quote in it).
        std::string text;
        try
        {
            text = Std(file->WriteText());
        }
        catch (cFileException* exception)
        {
            EXPECT_NE(Std(exception->GetText()).find("cannot be written in the text form"), std::string::npos);
            delete exception;
            continue;
        }
        const cString binary = file->WriteBinary();
        std::unique_ptr<cInfFile> reread;
        ASSERT_TRUE(Load(Std(binary), reread)) << input;
        ASSERT_EQ(Std(reread->WriteText()), text) << input;
    }
}

TEST(InfRobustness, MutatedBinaryLoadsOrIsRefused)
{
    InfTest::cReports reports;
    std::unique_ptr<cInfFile> seed;
    ASSERT_TRUE(Load(kSeedText, seed));
    const std::string binary = Std(seed->WriteBinary());
    cRandom random(4242);
    int refused = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        std::string input = Mutate(binary.substr(4), random);
        input.insert(0, binary.substr(0, 4)); // keep the magic so that the binary reader is exercised
        std::unique_ptr<cInfFile> file;
        if (!Load(input, file))
        {
            ++refused;
            continue;
        }
        // What loads writes back in both forms; the text form may refuse a name or text that would
        // not read back (bytes that a binary file can carry and a text file cannot).
        try
        {
            file->WriteText();
        }
        catch (cFileException* exception)
        {
            EXPECT_NE(Std(exception->GetText()).find("cannot be written in the text form"), std::string::npos);
            delete exception;
        }
        file->WriteBinary();
    }
    EXPECT_GT(refused, 0);
}
} // namespace
