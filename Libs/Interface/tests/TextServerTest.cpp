/*
 * Writes a language's text file into a temporary folder, points the Language setting at it and
 * asks the text server for tags, expansions and arguments. The server is one shared object that
 * takes its language from the setting when it is made, so the setting must be in place before
 * GetTextServer. A test that needs a second server runs the exit functions first, which drop the
 * old one. Making the server also sets the global FileOverrideDirectory, which the fixture clears
 * again.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/TextServer.h"
#include "Libs/Interface/tests/LockitFixture.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/LanguageFolder.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"

namespace
{
using LockitFixture::Entry;

class TextServerTest : public ::testing::Test
{
protected:
    void TearDown() override { FileOverrideDirectory = cString(); }

    // Language folder <temp>/English holding the built file; the server made over it.
    cTextServer* MakeServer(const std::vector<uint8_t>& bytes)
    {
        const std::string folder = m_Folder.GetPath() + "/English";
        Platform::CreateDirectory(folder);
        LockitFixture::Write(folder + "/LockitText.txt", bytes);
        GetSettings()->SetString("Localisation", "Language", folder.c_str(), kSettingUser, kSettingLocal,
                                 kStringSettingPlain);
        return GetTextServer();
    }

    Platform::TemporaryDirectory m_Folder;
};

cWString W(const char16_t* text) { return cWString(text); }
std::u16string U(const cWString& text) { return std::u16string(text.GetText(), size_t(text.GetLength())); }
} // namespace

TEST_F(TextServerTest, FindsTextsByTheirWholeTagAndTheFirstOfTwoEqualIds)
{
    cTextServer* server = MakeServer(LockitFixture::Build({
        {u"SPEED", u"Speed"},
        {u"HERO", u"First hero"},
        {u"HERO", u"Second hero"},
        {u"EMPTY", u""},
        {u"CUT", std::u16string(u"Before") + char16_t(0) + u"After"},
    }));
    struct Case
    {
        const char* Tag;
        const char16_t* Text;
        bool Has;
    };
    // The key is the whole #iID#, case included: SPEED alone finds nothing. EMPTY and MISSING both
    // give an empty text, and HasText tells them apart. CUT ends at its zero.
    const Case kCases[] = {
        {"#iSPEED#", u"Speed", true},      {"SPEED", u"", false},        {"#iHERO#", u"First hero", true},
        {"#iEMPTY#", u"", true},           {"#iCUT#", u"Before", true},  {"#ispeed#", u"", false},
        {"#iMISSING#", u"", false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.Tag);
        EXPECT_EQ(server->HasText(c.Tag), c.Has);
        EXPECT_EQ(U(server->GetText(c.Tag)), std::u16string(c.Text));
        // The second request is served from the record.
        EXPECT_EQ(U(server->GetText(c.Tag)), std::u16string(c.Text));
    }
    // Both HERO entries count, though the second cannot be reached by its tag.
    EXPECT_EQ(server->GetTextCount(), 5);
}

TEST_F(TextServerTest, ExpandsIdTagsAndLeavesOtherMarkup)
{
    cTextServer* server = MakeServer(LockitFixture::Build({
        {u"SPEED", u"fast"},
        {u"ALLIED_DEFEATED", u"The allies are beaten"},
        {u"NESTED", u"<#iSPEED#>"},
        {u"SELF", u"again #iSELF#"},
        {u"LEADING", u"#iSPEED# first"},
    }));
    struct Case
    {
        const char16_t* Text;
        const char16_t* Expanded;
    };
    // A closed tag without an entry is replaced by nothing; an unclosed one stays as typed. A
    // replacement is searched again, so NESTED goes to <#iSPEED#> and then to <fast>.
    const Case kCases[] = {
        {u"#iSPEED# and #iSPEED#", u"fast and fast"},
        {u"a#iMISSING#b", u"ab"},
        {u"ends in #iSPEED", u"ends in #iSPEED"},
        {u"#iSPEED# then #iOPEN", u"fast then #iOPEN"},
        {u"#iNESTED#", u"<fast>"},
        {u"x #iLEADING#", u"x fast first"}, // the replacement begins with a tag of its own
        {u"#c0,255,0##iALLIED_DEFEATED#", u"#c0,255,0#The allies are beaten"},
        {u"no tags", u"no tags"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(U(server->ExpandTags(W(c.Text))), std::u16string(c.Expanded)) << NarrowText(W(c.Text)).GetText();
    // A text holding its own tag stops after a bounded number of rounds instead of growing for ever.
    const cWString self = server->ExpandTags(W(u"#iSELF#"));
    EXPECT_EQ(self.Find(u"#iSELF#"), self.GetLength() - 7);
    // A round turns the 7 characters of #iSELF# into the 13 of "again #iSELF#", so the text grows
    // by 6 a round and keeps the tag at its end: after kMaxExpansions rounds it has 6 *
    // kMaxExpansions + 7.
    EXPECT_EQ(self.GetLength(), int32_t(cTextServer::kMaxExpansions * 6 + 7));
}

TEST_F(TextServerTest, AnArgumentTakesTheFirstStringConversionOfTheExpandedTextAndNothingElse)
{
    cTextServer* server = MakeServer(LockitFixture::Build({
        {u"LEFT", u"%s has left the game"},
        {u"TWICE", u"%s and %s"},
        {u"ODD", u"%d%% of %n %s %"},
        {u"PLAIN", u"The allies are defeated"},
    }));
    struct Case
    {
        const char16_t* Text;
        const char16_t* Argument;
        const char16_t* Line;
    };
    // In ODD, %% becomes one %, while %d, %n and a % at the end are copied as they stand. A text
    // without %s drops the argument, and a missing text gives an empty line rather than the name
    // alone.
    const Case kCases[] = {
        {u"#iLEFT#", u"Ann", u"Ann has left the game"},
        {u"#c0,255,0##iLEFT#", u"Ann", u"#c0,255,0#Ann has left the game"},
        {u"#iTWICE#", u"Ann", u"Ann and %s"},
        {u"#iODD#", u"Ann", u"%d% of %n Ann %"},
        {u"#iPLAIN#", u"Ann", u"The allies are defeated"},
        // The argument is placed after the expansion: its own signs and tags stay as they are.
        {u"#iLEFT#", u"%s #iPLAIN#", u"%s #iPLAIN# has left the game"},
        {u"#iMISSING#", u"Ann", u""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(U(server->ExpandWithArgument(W(c.Text), W(c.Argument))), std::u16string(c.Line))
            << NarrowText(W(c.Text)).GetText();
}

TEST_F(TextServerTest, WritesItsDefaultsBackAndPublishesTheLanguageFolder)
{
    // No language is set here, so the server supplies Local/English and writes it to the settings;
    // the folder it publishes is the last component.
    cTextServer* server = GetTextServer();
    EXPECT_EQ(server->GetLanguageFolder().Compare("Local/English"), 0);
    EXPECT_EQ(GetSettings()->GetString("Localisation", "Language").Compare("Local/English"), 0);
    EXPECT_EQ(GetSettings()->GetString("Localisation", "ItemNotFoundText").Compare("Text not found! - "), 0);
    EXPECT_EQ(GetLanguageFolder().Compare("English"), 0);
    EXPECT_EQ(FileOverrideDirectory.Compare("English"), 0);
    // No text file there: every tag is empty and unknown, without a message.
    EXPECT_FALSE(server->HasText("#iSPEED#"));
    EXPECT_TRUE(server->GetText("#iSPEED#").IsEmpty());
}

TEST_F(TextServerTest, TakesTheLastComponentOfTheLanguageForTheFolder)
{
    const char* kCases[][2] = {{"Local\\German", "German"}, {"German", "German"}, {"a/b\\Polish", "Polish"}};
    for (const auto& c : kCases)
    {
        GetSettings()->SetString("Localisation", "Language", c[0], kSettingUser, kSettingLocal, kStringSettingPlain);
        GetTextServer();
        EXPECT_EQ(GetLanguageFolder().Compare(c[1]), 0) << c[0];
        EXPECT_EQ(FileOverrideDirectory.Compare(c[1]), 0) << c[0];
        // The server keeps the language it was made with; unless it is dropped here, the next
        // round would still see this one's folder.
        RunAtExitFunctions();
    }
}

TEST_F(TextServerTest, KeepsTheEntriesBeforeAnIndexThatRunsPastTheEnd)
{
    std::vector<uint8_t> bytes = LockitFixture::Build({{u"ONE", u"1"}, {u"TWO", u"2"}, {u"THREE", u"3"}});
    // The count says a million; the file holds three.
    bytes[0] = 0x40;
    bytes[1] = 0x42;
    bytes[2] = 0x0F;
    cTextServer* server = MakeServer(bytes);
    EXPECT_EQ(U(server->GetText("#iTWO#")), std::u16string(u"2"));
    EXPECT_LE(server->GetTextCount(), 4);

    // An index cut in its third entry keeps the first two.
    std::vector<uint8_t> cut = LockitFixture::Build({{u"ONE", u""}, {u"TWO", u""}, {u"THREE", u""}});
    // With empty texts the file ends with the index, so these 6 bytes are the end of THREE's
    // entry.
    cut.resize(cut.size() - 6);
    RunAtExitFunctions();
    server = MakeServer(cut);
    EXPECT_TRUE(server->HasText("#iONE#"));
    EXPECT_TRUE(server->HasText("#iTWO#"));
    EXPECT_FALSE(server->HasText("#iTHREE#"));
}

TEST_F(TextServerTest, ReadsNoMoreThanItsBufferHoldsOfLongIdsAndTexts)
{
    const std::u16string longText(12000, u'x');
    const std::u16string longId(10500, u'L');
    cTextServer* server = MakeServer(LockitFixture::Build({
        {u"LONG", longText},
        {longId, u"after"},
        {u"NEXT", u"next"},
        {u"FAR", u"", -1, 40, 0x7FFFFFF0},
    }));
    const cWString text = server->GetText("#iLONG#");
    EXPECT_EQ(text.GetLength(), cTextServer::kMaxTextBytes / 2);
    // The long ID is cut, and the entries after it are still read in step.
    EXPECT_TRUE(server->HasText(cString("#i") + cString(std::string(9999, 'L').c_str()) + "#"));
    EXPECT_EQ(U(server->GetText("#iNEXT#")), std::u16string(u"next"));
    // FAR claims 40 bytes with 0x7FFFFFF0 as its last number; the two add up past the largest
    // signed 32-bit value, and the text comes back empty.
    EXPECT_TRUE(server->GetText("#iFAR#").IsEmpty());
}

TEST_F(TextServerTest, AnOddByteCountKeepsItsLastUnitWithAZeroHighByte)
{
    struct sCase
    {
        int64_t textBytes;
        std::u16string read;
    };
    // The letters are stored low byte first, with a zero after each. With 3 bytes the b has lost
    // its high byte, which is taken as 0, and that gives ab; 4 bytes give the same, and a fifth
    // brings in the c.
    for (const sCase& c : {sCase{1, u"a"}, sCase{3, u"ab"}, sCase{4, u"ab"}, sCase{5, u"abc"}, sCase{0, u""}})
    {
        SCOPED_TRACE(c.textBytes);
        RunAtExitFunctions();
        cTextServer* server = MakeServer(LockitFixture::Build({{u"ODD", u"abc", -1, c.textBytes}, {u"NEXT", u"n"}}));
        EXPECT_EQ(U(server->GetText("#iODD#")), c.read);
    }
}
