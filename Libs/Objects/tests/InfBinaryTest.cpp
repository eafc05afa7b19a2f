/*
 * Checks the binary form of inf documents: the bytes the writer makes, the tree the reader gives
 * back, and how damaged input is treated. Inputs are put together by hand from little-endian
 * helpers, or written by cInfFile and then patched. Two ways of reading run through the tests.
 * Without a usable section index the constructor checks the records and throws at damage; with an
 * index whose checksum fits, a damaged section is noticed on first use, reads as empty and is
 * reported once. Tests of the second way must therefore give changed bytes a new checksum. The
 * closing tests compare views with nodes.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/InfBinary.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/InfView.h"
#include "Libs/Objects/tests/InfTestSupport.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/TemporaryDirectory.h"
#include "TestSupport/ExceptionTest.h"

using InfTest::Q;
using InfTest::Std;

namespace
{
// Takes ints so that values above 127, such as 0xAD, can stand in a braced list without a
// narrowing error. Appending char by char also keeps zero bytes, which a string literal would end
// at.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values)
        bytes += char(value);
    return bytes;
}

// Least significant byte first: 0x40A00000, the float 5, becomes 00 00 A0 40. The casts to int are
// needed because braces refuse the narrowing from uint32_t.
std::string U32(uint32_t value)
{
    return Bytes({int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF), int(value >> 24)});
}

// In the documents built here the offset of the string table follows at byte 4 and the root's
// record at byte 8, which is why so many sums below start with 8.
const std::string kMagic = Bytes({0xAD, 0xA5, 0xFF, 0xFF});

// Gives a new document that the caller owns. Other tests rely on its exact shape: written out, it
// has seven distinct strings, with "Tank" as number 1 and "Big Tank" as number 2, and two root
// sections of the same name, the second one empty. "List", "Tank" and "Unit" are each used in more
// than one place so that sharing of strings can be seen.
cInfFile* Sample()
{
    auto* file = new cInfFile;
    cInfSection& root = file->GetRoot();
    cInfEntry* list = root.AddEntry("List");
    list->AddValue(1.5f);
    list->AddValue("Tank");
    list->AddValue("Big Tank");
    root.AddEntry("NoValue");
    root.AddEntry("Tank")->AddValue(-7.0f);
    cInfSection* unit = root.AddSection("Unit", file);
    unit->AddEntry("Speed")->AddValue(0.25f);
    unit->AddSection("Inner", file)->AddEntry("List")->AddValue("Unit");
    root.AddSection("Unit", file);
    return file;
}

// The error the reader gives for a damaged binary document.
::testing::AssertionResult Rejected(const std::string& bytes, const std::string& what)
{
    // Collects the reports raised while it lives; it has to exist before the document is read.
    InfTest::cReports reports;
    // The document is built inside the lambda because the constructor itself is expected to throw.
    // Matching by Contains lets a test give just the start of the detail and leave out the offset
    // that may follow.
    return QvTest::ThrowsException<cFileException>([&] { cInfFile file("damaged.inf", Q(bytes)); }, "FileException",
                                                   "File Error: damaged.inf\nDetail: Damaged binary inf file: " + what,
                                                   QvTest::TextMatch::Contains);
}

// A root with the entry K = "V" and two children named A, the first with K = 5, as
// docs/formats/InfBinary.md lays them out: records from 8, the table at 50, the index at 60.
std::string SmallRecords()
{
    // By offset: counts 1 and 2 at 8, entry K at 16 (key 0, one value, kind 0 for text, string 1),
    // name 2 at 22, first A's counts at 24, its entry at 32 (kind 1 for a number at 35, the float
    // 5 at 36), name 2 at 40, second A's counts at 42. The end is 50. Tests patch these places by
    // number, so a change here shifts them all.
    return U32(1) + U32(2) + Bytes({0, 0, 1, 0, 1, 0}) + Bytes({2, 0}) + U32(1) + U32(0) + Bytes({0, 0, 1, 1}) +
           U32(0x40A00000) + Bytes({2, 0}) + U32(0) + U32(0);
}
// Ten bytes: the count, then K, V and A as strings 0, 1 and 2. Each terminating zero is added
// through Bytes, since appending a literal drops its own.
const std::string kSmallTable = U32(3) + "K" + Bytes({0}) + "V" + Bytes({0}) + "A" + Bytes({0});
// One pair per record in file order: where its counts begin, and the number of the record after
// its sub-tree. The root (0) at 8 ends at 3, the first A (1) at 24 ends at 2, the second A (2) at
// 42 ends at 3.
const std::string kSmallIndex = U32(8) + U32(3) + U32(24) + U32(2) + U32(42) + U32(3);

std::string U64(uint64_t value) { return U32(uint32_t(value)) + U32(uint32_t(value >> 32)); }

// The file with a section index and a footer whose checksum fits whatever the bytes hold.
std::string Indexed(const std::string& records, const std::string& table, const std::string& index, uint32_t count)
{
    // The string table comes straight after the records, so its offset is the eight header bytes
    // plus their length: 8 + 42 = 50 for SmallRecords.
    std::string bytes = kMagic + U32(uint32_t(8 + records.size())) + records + table;
    // The right side is worked out before anything is appended, so bytes.size() is still the place
    // where the index begins, 60 for the small document.
    bytes += index + U32(uint32_t(bytes.size())) + U32(count);
    // The checksum covers all that stands before it, the index offset and the count included, but
    // neither itself nor the closing mark.
    return bytes + U64(InfBinaryChecksum(bytes.data(), bytes.size())) + "INDX";
}

std::string WalkedText(const std::string& bytes)
{
    cInfFile file("walked.inf", Q(bytes));
    return Std(file.WriteText());
}

// The table offset is 16: eight bytes of header and the root's two counts of four bytes each. A
// table without strings is still written, as a count of 0.
TEST(InfBinary, EmptyRootIsTwentyBytes)
{
    cInfFile file;
    EXPECT_EQ(Std(file.WriteBinary()), kMagic + U32(16) + U32(0) + U32(0) + U32(0));
}

TEST(InfBinary, OneEntryByteForByte)
{
    cInfFile file;
    file.GetRoot().AddEntry("Speed")->AddValue(5.0f);
    // The table starts at 24 = 8 header + 8 counts + 4 for key, value count and kind + 4 for the
    // float. The kind byte 1 marks a number.
    const std::string expected = kMagic + U32(24) + U32(1) + U32(0) + Bytes({0, 0, 1, 1}) + U32(0x40A00000) +
                                 U32(1) + "Speed" + Bytes({0});
    EXPECT_EQ(Std(file.WriteBinary()), expected);
    // The document's own string list is filled by the write and can be asked afterwards.
    EXPECT_EQ(file.Strings.GetCount(), 1);
}

TEST(InfBinary, EqualStringsShareOneNumber)
{
    std::unique_ptr<cInfFile> file(Sample());
    file->WriteBinary();
    // List, Tank, Big Tank, NoValue, Unit, Speed, Inner: each once.
    EXPECT_EQ(file->Strings.GetCount(), 7);
    // Numbers go by first use, so "Tank" follows "List". The lookup minds case and gives an
    // unknown text the next free number, hence 7 for "tank".
    EXPECT_EQ(file->GetStringIndex("Tank"), 1);
    EXPECT_EQ(file->GetStringIndex("tank"), 7);
}

TEST(InfBinary, TreeThroughBinaryGivesTheSameText)
{
    std::unique_ptr<cInfFile> file(Sample());
    // The reader trims section names, so the blanks are there on purpose. The source tree gets the
    // trimmed name after writing, for otherwise the two texts would differ.
    file->GetRoot().AddSection("Trimmed", file.get())->Name = "  Trimmed ";
    const cString binary = file->WriteBinary();
    cInfFile reread("sample.inf", binary);
    file->GetRoot().GetSection(2)->Name = "Trimmed";
    EXPECT_EQ(Std(reread.WriteText()), Std(file->WriteText()));
    EXPECT_EQ(reread.GetRoot().FindEntry("NoValue")->GetValueCount(), 0);
    // A section directly below the root has no parent set, also after reading. The lookup by name
    // ignores case.
    EXPECT_EQ(reread.GetRoot().FindSection("unit")->Parent, nullptr);
    // The root's record holds no name; the reader supplies it.
    EXPECT_EQ(Std(reread.GetRoot().Name), "Root");
}

TEST(InfBinary, SameFileNameHoldsEitherForm)
{
    // The form is told by the content, not by the name: the same path is written first as binary
    // and then as text. The first document is read before the overwrite and must still give its
    // text afterwards. A token list exists just for the one read from text.
    Platform::TemporaryDirectory folder;
    const cString path = Q(folder.GetPath() + "/InfBinaryTest.inf");
    std::unique_ptr<cInfFile> file(Sample());
    file->WriteBinaryFile(path);
    cInfFile binary(path);
    EXPECT_EQ(binary.GetTokens(), nullptr);
    file->WriteFile(path);
    cInfFile text(path);
    EXPECT_NE(text.GetTokens(), nullptr);
    EXPECT_EQ(Std(binary.WriteText()), Std(text.WriteText()));
}

TEST(InfBinary, DamagedFilesAreRejected)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* what;
    };
    // Table offsets decide how much room the records get: 12 leaves four bytes, too few for the
    // root's two counts; 16 leaves exactly the counts; 19 adds an entry's key and value count.
    // With offset 8 there is no record at all, yet the complaint is about the strings, because the
    // table is checked before the records.
    const Case cases[] = {
        {"magic alone", kMagic, "Header cut off"},
        {"table offset beyond the end", kMagic + U32(1000) + U32(0) + U32(0), "String table offset 1000 outside"},
        {"table offset inside the header", kMagic + U32(4) + U32(0), "String table offset 4 outside"},
        {"string count beyond the bytes", kMagic + U32(8) + U32(0x7FFFFFFF), "String count 2147483647 exceeds"},
        {"unterminated string", kMagic + U32(8) + U32(1) + "abc", "String without its terminating zero"},
        {"huge entry count", kMagic + U32(16) + U32(0xFFFFFFF) + U32(0) + U32(0), "Counts of 268435455 entries and 0 sections exceed"},
        {"huge section count", kMagic + U32(16) + U32(0) + U32(0x10000) + U32(0), "Counts of 0 entries and 65536 sections exceed"},
        {"string number beyond the table",
         kMagic + U32(19) + U32(1) + U32(0) + Bytes({5, 0, 0}) + U32(1) + "K" + Bytes({0}),
         "String number 5 beyond the table of 1 strings"},
        {"record cut off by the table",
         kMagic + U32(19) + U32(1) + U32(0) + Bytes({0, 0, 1}) + U32(1) + "K" + Bytes({0}), "Value kind cut off"},
        {"counts cut off", kMagic + U32(12) + U32(0) + U32(0), "Section counts cut off"},
    };
    // The name is printed on failure, since the cases share one assertion line.
    for (const Case& c : cases)
        EXPECT_TRUE(Rejected(c.bytes, c.what)) << c.name;
}

TEST(InfBinary, NestingBeyondTheLimitIsRejected)
{
    // Every level: no entries, one child named by string 0.
    std::string records;
    // One level more than allowed, so that the limit itself is crossed and not just reached.
    const int32_t levels = cInfFile::kMaxSectionDepth + 1;
    for (int32_t i = 0; i < levels; ++i)
        records += U32(0) + U32(1) + Bytes({0, 0});
    // The innermost section has no children and closes the chain.
    records += U32(0) + U32(0);
    const std::string bytes = kMagic + U32(uint32_t(8 + records.size())) + records + U32(1) + "L" + Bytes({0});
    EXPECT_TRUE(Rejected(bytes, "Sections nest deeper than 256"));

    // Behind an index made to fit, the section at the limit reads as having no child.
    std::string index;
    // Each record takes ten bytes, two counts and the child's name, so record i lies at 8 + i *
    // 10. In a chain each sub-tree runs to the last record, so all have the same end, levels + 1.
    for (int32_t i = 0; i <= levels; ++i)
        index += U32(uint32_t(8 + i * 10)) + U32(uint32_t(levels + 1));
    InfTest::cReports reports;
    cInfFile file("deep.inf", Q(Indexed(records, U32(1) + "L" + Bytes({0}), index, uint32_t(levels + 1))));
    const cInfSection* section = &file.GetRoot();
    // Goes down kMaxSectionDepth steps, each section having its one child. The one reached then
    // must read as childless, with a single report instead of an exception.
    for (int32_t depth = 0; depth < cInfFile::kMaxSectionDepth; ++depth)
    {
        ASSERT_EQ(section->GetSectionCount(), 1) << depth;
        section = section->GetSection(0);
    }
    EXPECT_EQ(section->GetSectionCount(), 0);
    ASSERT_EQ(reports.Records.size(), 1u);
    EXPECT_NE(reports.Records[0].find("Sections nest deeper than 256"), std::string::npos);
}

TEST(InfBinary, EveryTruncationIsRejectedOrReadWhole)
{
    std::unique_ptr<cInfFile> file(Sample());
    const std::string bytes = Std(file->WriteBinary());
    const std::string text = Std(file->WriteText());
    // Starts at 4, where the magic is still whole. The table stands last in this small document,
    // which gets no index, so any cut takes at least its final zero and must be refused.
    for (size_t length = 4; length < bytes.size(); ++length)
    {
        InfTest::cReports reports;
        try
        {
            cInfFile cut("cut.inf", Q(bytes.substr(0, length)));
            ADD_FAILURE() << "a file cut to " << length << " bytes was read";
        }
        catch (cFileException* exception)
        {
            EXPECT_NE(Std(exception->GetText()).find("Damaged binary inf file"), std::string::npos);
            // The exception is thrown by pointer, so whoever catches it has to delete it.
            delete exception;
        }
    }
    cInfFile whole("whole.inf", Q(bytes));
    EXPECT_EQ(Std(whole.WriteText()), text);
}

TEST(InfBinary, DamageFarFromTheEndIsFoundWhereItLies)
{
    // 600 entries "K" = "V" (strings 0 and 1): far enough from the end that most are read in bulk.
    std::string records = U32(600) + U32(0);
    for (int i = 0; i < 600; ++i)
        records += Bytes({0, 0, 1, 0, 1, 0});
    const std::string table = U32(2) + "K" + Bytes({0}) + "V" + Bytes({0});
    const std::string good = kMagic + U32(uint32_t(8 + records.size())) + records + table;
    struct Case
    {
        size_t entry;
        size_t field; // 0 the key, 4 the value's string number
        int number;
    };
    // With two strings in the table, 2 is the lowest bad number. The entries are chosen at the
    // start, in the middle and at the end of the records, so that damage is looked for both in the
    // bulk and near the table.
    const Case cases[] = {{10, 0, 2}, {10, 4, 9}, {0, 4, 0xFFFF}, {599, 4, 2}, {599, 0, 7}};
    for (const Case& c : cases)
    {
        std::string bytes = good;
        // The entries begin at 16, after the header and the root's counts. For {10, 4, 9} this
        // gives 16 + 60 + 4 = 80, and the message must name that very offset.
        const size_t offset = 16 + c.entry * 6 + c.field;
        bytes[offset] = char(c.number & 0xFF);
        bytes[offset + 1] = char(c.number >> 8);
        EXPECT_TRUE(Rejected(bytes, "String number " + std::to_string(c.number) + " beyond the table of 2 strings at offset " +
                                        std::to_string(offset)))
            << c.entry << " " << c.field;
    }
    cInfFile file("good.inf", Q(good));
    ASSERT_EQ(file.GetRoot().GetEntryCount(), 600);
    EXPECT_EQ(Std(file.GetRoot().GetEntry(599)->GetValue(0).Text), "V");
}

TEST(InfBinary, OfTwoDamagesTheFirstInTheFileIsReported)
{
    // 600 entries, numbers and texts by turns, the last one cut off before its value's kind; entry 10
    // names a string beyond the table.
    std::string records = U32(600) + U32(0);
    for (int i = 0; i < 599; ++i)
        records += i % 2 == 0 ? Bytes({0, 0, 1, 0, 1, 0}) : Bytes({0, 0, 1, 1, 0, 0, 0xA0, 0x40});
    // Key and value count without the kind byte: the records end where the kind should be.
    records += Bytes({0, 0, 1});
    const std::string table = U32(2) + "K" + Bytes({0}) + "V" + Bytes({0});
    const std::string cut = kMagic + U32(uint32_t(8 + records.size())) + records + table;
    // First shows that the later damage is found alone, so that the next check proves the order
    // and not just one error.
    EXPECT_TRUE(Rejected(cut, "Value kind cut off"));
    std::string both = cut;
    // Entries 0 to 9 are five texts and five numbers: 16 + 30 + 40 + 4 = 90.
    const size_t offset = 16 + 5 * 6 + 5 * 8 + 4; // entry 10's string number
    both[offset] = 9;
    EXPECT_TRUE(Rejected(both, "String number 9 beyond the table of 2 strings at offset " + std::to_string(offset)));
}

TEST(InfBinary, ReadTreeAnswersBeforeAndAfterItIsVisited)
{
    std::unique_ptr<cInfFile> file(Sample());
    const cString binary = file->WriteBinary();
    const std::string text = Std(file->WriteText());
    // A copy that is changed after reading. Byte 8 is the low byte of the root's entry count, so
    // if the document looked into this copy, it would no longer find three entries.
    cString content(binary.GetText(), binary.GetLength());
    cInfFile reread("sample.inf", content);
    // The document keeps the bytes it was read from, whatever the caller does to its copy.
    content.SetAt(8, 'X');
    cInfSection& root = reread.GetRoot();
    EXPECT_EQ(root.GetEntryCount(), 3);
    EXPECT_EQ(root.GetSectionCount(), 2);
    cInfSection* unit = root.GetSection(0);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetEntryCount(), 1);
    EXPECT_EQ(unit->GetSectionCount(), 1);
    EXPECT_EQ(root.GetSection(1)->GetEntryCount(), 0);
    // Written again before its sections were visited: the same bytes, the same text.
    EXPECT_EQ(Std(reread.WriteBinary()), Std(binary));
    EXPECT_EQ(Std(reread.WriteText()), text);
}

TEST(InfBinary, ReadTableNumbersStayUntilTheNextWrite)
{
    std::unique_ptr<cInfFile> file(Sample());
    cInfFile reread("sample.inf", file->WriteBinary());
    // Reading takes over the file's numbering, so "Big Tank" keeps number 2 without a write in
    // between.
    EXPECT_EQ(reread.GetStringIndex("Big Tank"), 2);
    EXPECT_EQ(reread.Strings.GetCount(), 7);
    // A new text takes the next number; the tree still reads its own strings.
    EXPECT_EQ(reread.GetStringIndex("New"), 7);
    EXPECT_EQ(Std(reread.GetRoot().GetSection(0)->GetSection(0)->GetEntry(0)->GetValue(0).Text), "Unit");
}

TEST(InfBinary, ClearingAnUnvisitedSectionEmptiesIt)
{
    std::unique_ptr<cInfFile> file(Sample());
    cInfFile reread("sample.inf", file->WriteBinary());
    // Neither the section nor its contents have been looked at when Clear is called. It must also
    // drop what is still waiting in the bytes, or the old entries would come back on the next
    // question.
    cInfSection* unit = reread.GetRoot().GetSection(0);
    unit->Clear();
    EXPECT_EQ(unit->GetEntryCount(), 0);
    EXPECT_EQ(unit->GetSectionCount(), 0);
    EXPECT_EQ(unit->FindEntry("Speed"), nullptr);
    reread.GetRoot().Clear();
    EXPECT_EQ(reread.GetRoot().GetSectionCount(), 0);
    EXPECT_EQ(reread.GetRoot().GetEntry(0), nullptr);
}

TEST(InfBinary, ChangingOneUseOfAStoredStringLeavesTheOthers)
{
    // "Tank" is an entry's key and another entry's value, "List" a key in two sections: one string
    // each in the table.
    std::unique_ptr<cInfFile> file(Sample());
    cInfFile reread("sample.inf", file->WriteBinary());
    cInfSection& root = reread.GetRoot();
    cInfEntry* list = root.FindEntry("List");
    cInfEntry* tank = root.FindEntry("Tank");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(tank, nullptr);
    // Changes the name in place, which is the case where a text shared between nodes would show
    // through in the other entry's value.
    tank->Name.MakeUpper();
    EXPECT_EQ(Std(list->GetValue(1).Text), "Tank");
    list->Name.MakeLower();
    // Made after the change, from the same stored string.
    cInfEntry* inner = root.GetSection(0)->GetSection(0)->GetEntry(0);
    EXPECT_EQ(Std(inner->Name), "List");
    EXPECT_EQ(Std(list->Name), "list");
    EXPECT_EQ(Std(tank->Name), "TANK");
}

TEST(InfBinary, WriterRefusesWhatTheFormCannotHold)
{
    // An entry's value count is one byte, so 255 values are the most it can hold. The refusal has
    // to come before the file is made: no file may be left behind.
    cInfFile tooManyValues;
    cInfEntry* entry = tooManyValues.GetRoot().AddEntry("Many");
    for (int i = 0; i < 256; ++i)
        entry->AddValue(float(i));
    EXPECT_TRUE(QvTest::ThrowsException<cFileException>([&] { tooManyValues.WriteBinaryFile("InfRefused.inf"); },
                                                         "FileException", "Entry Many has 256 values",
                                                         QvTest::TextMatch::Contains));
    EXPECT_FALSE(FileExists("InfRefused.inf"));

    // String numbers are two bytes, 0 to 65535. The names 0 to 65536 are one string too many;
    // renaming the last entry to "0" makes it share an existing string and brings the count to
    // 65536. The second write must number the strings anew, not add to those of the failed one.
    cInfFile tooManyStrings;
    for (int i = 0; i < 65537; ++i)
        tooManyStrings.GetRoot().AddEntry(cString::InitFromInt(i));
    EXPECT_TRUE(QvTest::ThrowsException<cFileException>([&] { tooManyStrings.WriteBinary(); }, "FileException",
                                                         "more than 65536 distinct strings",
                                                         QvTest::TextMatch::Contains));
    // 65536 strings still fit.
    tooManyStrings.GetRoot().Entries[65536]->Name = "0";
    EXPECT_NO_THROW(tooManyStrings.WriteBinary());
}

TEST(InfBinary, LittleEndianHelpers)
{
    cInfBinaryWriter out;
    out.U8(0x01);
    out.U16(0x0302);
    out.U32(0x07060504);
    out.F32(-2.0f);
    // The U32 was written after one and two bytes, so it begins at 3. Patching replaces its four
    // bytes in place and leaves the float behind it alone.
    out.PatchU32(3, 0xAABBCCDD);
    EXPECT_EQ(out.GetBytes(), Bytes({1, 2, 3, 0xDD, 0xCC, 0xBB, 0xAA, 0, 0, 0, 0xC0}));
    cInfBinaryReader in(out.GetBytes().data(), out.GetSize());
    uint8_t a = 0;
    uint16_t b = 0;
    uint32_t c = 0;
    float d = 0;
    // The && chain reads from left to right, in the order in which the fields were written.
    EXPECT_TRUE(in.U8(a) && in.U16(b) && in.U32(c) && in.F32(d));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0x0302);
    EXPECT_EQ(c, 0xAABBCCDDu);
    EXPECT_EQ(d, -2.0f);
    // At the end of the bytes a read reports failure by its result instead of throwing.
    EXPECT_FALSE(in.U8(a));
}


TEST(InfBinary, AFileWithASectionIndexReadsAsTheSameFileWithout)
{
    const std::string plain = kMagic + U32(50) + SmallRecords() + kSmallTable;
    const std::string text = WalkedText(plain);
    EXPECT_EQ(text, "K = V\r\n\r\n[A]\r\n{\r\n\tK = 5\r\n\r\n}\r\n[A]\r\n{\r\n\r\n}\r\n");
    const std::string indexed = Indexed(SmallRecords(), kSmallTable, kSmallIndex, 3);
    // 50 for header and records + 10 for the table + 24 for three index pairs + 20 for the footer.
    // The checksum therefore begins at 92.
    ASSERT_EQ(indexed.size(), 104u);
    // The checksum worked out by hand from the format's description.
    EXPECT_EQ(indexed.substr(92, 8), U64(0x26BAE2FC0258AA16ull));
    InfTest::cReports reports;
    cInfFile file("indexed.inf", Q(indexed));
    EXPECT_EQ(file.GetRoot().GetSectionCount(), 2);
    EXPECT_EQ(file.GetRoot().GetSection(0)->GetEntryCount(), 1);
    EXPECT_EQ(Std(file.WriteText()), text);
    // A fitting index must be taken without complaint, also after the whole tree has been visited.
    EXPECT_TRUE(reports.Records.empty());
}

TEST(InfBinary, TheWriterIndexesTreesOfManyRecordsOnly)
{
    cInfFile big;
    // The 400 sections and the root make the 401 index records expected below.
    for (int i = 0; i < 400; ++i)
        big.GetRoot().AddSection("Unit", &big)->AddEntry("Speed")->AddValue(float(i));
    const std::string bytes = Std(big.WriteBinary());
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "INDX");
    // The footer: where the index lies, one record per section and the root.
    const uint32_t indexOffset = Platform::LoadU32(bytes.data() + bytes.size() - 20);
    EXPECT_EQ(Platform::LoadU32(bytes.data() + bytes.size() - 16), 401u);
    // Eight bytes per index record fill the space up to the footer exactly.
    EXPECT_EQ(indexOffset + 401 * 8, bytes.size() - 20);
    // The first pair is the root's: its record at 8, its sub-tree ending after all 401 records.
    EXPECT_EQ(Platform::LoadU32(bytes.data() + indexOffset), 8u);
    EXPECT_EQ(Platform::LoadU32(bytes.data() + indexOffset + 4), 401u);
    cInfFile reread("big.inf", Q(bytes));
    EXPECT_EQ(Std(reread.WriteText()), Std(big.WriteText()));
    // Cut in the index or its footer, the file reads whole by its records.
    cInfFile cut("cut.inf", Q(bytes.substr(0, bytes.size() - 3)));
    EXPECT_EQ(Std(cut.WriteText()), Std(big.WriteText()));
    // A small tree: the records alone (see OneEntryByteForByte).
    cInfFile small;
    small.GetRoot().AddSection("Unit", &small);
    // 8 header + 8 for the root's counts + 10 for the child's name and counts + 4 for the string
    // count + 5 for "Unit" with its zero. An index would make it longer.
    EXPECT_EQ(small.WriteBinary().GetLength(), 35);
}

TEST(InfBinary, TheIndexChecksumIsTheFormatsLaneSums)
{
    // As docs/formats/InfBinary.md gives it: the bytes padded with 1 to 64 zeros to a multiple of 64, as
    // little-endian words dealt in turn to eight lanes of a sum and a sum of sums, then mixed.
    const auto reference = [](const std::string& bytes) {
        // A length that is already a multiple of 64 still gets a full block of zeros: 64 bytes
        // become 128, 63 become 64, and 0 becomes 64.
        std::string padded = bytes + std::string(64 - bytes.size() % 64, '\0');
        uint64_t sums[8] = {};
        uint64_t sumsOfSums[8] = {};
        for (size_t at = 0; at < padded.size(); at += 8)
        {
            uint64_t word = 0;
            for (size_t b = 0; b < 8; ++b)
                word |= uint64_t(uint8_t(padded[at + b])) << (8 * b);
            // The word at byte 72 is word 9 and goes to lane 1. The sum of sums makes the order of
            // the words within a lane count, which a plain sum would not notice.
            const size_t lane = at / 8 % 8;
            sums[lane] += word;
            sumsOfSums[lane] += sums[lane];
        }
        // Starting from the unpadded length tells apart inputs that differ just in the zeros at
        // their end.
        uint64_t c = bytes.size();
        for (size_t lane = 0; lane < 8; ++lane)
            for (const uint64_t value : {sums[lane], sumsOfSums[lane]})
            {
                c = (c ^ value) * 0x9E3779B97F4A7C15ull;
                c ^= c >> 29;
            }
        return c;
    };
    // A fixed start value gives the same bytes in every run, so a failure can be repeated.
    uint32_t seed = 12345;
    std::string bytes;
    // The sizes lie on and beside the borders of a word (8) and a block (64, 128), where handling
    // of the remainder changes, with two longer ones for the main loop.
    for (const size_t size : {0, 1, 7, 8, 63, 64, 65, 127, 128, 129, 1000, 4099})
    {
        while (bytes.size() < size)
        {
            seed = seed * 1664525u + 1013904223u;
            bytes += char(seed >> 24);
        }
        EXPECT_EQ(InfBinaryChecksum(bytes.data(), size), reference(bytes.substr(0, size))) << size;
    }
}

TEST(InfBinary, AnIndexThatDoesNotDescribeTheFileIsNotUsed)
{
    const std::string text = WalkedText(kMagic + U32(50) + SmallRecords() + kSmallTable);
    struct Case
    {
        const char* name;
        std::string index;
        uint32_t count;
    };
    // The checksum fits in all of these, so it is the index itself that must be turned down.
    // "Records too close" puts the second record 6 bytes after the root's, though two counts and a
    // name need 10. In "last record at the table", 45 + 8 bytes of counts pass the table at 50.
    // With a count of 4, the 32 bytes from 60 on no longer end at the footer at 84.
    const Case cases[] = {
        {"root not first", U32(9) + U32(3) + U32(24) + U32(2) + U32(42) + U32(3), 3},
        {"records out of order", U32(8) + U32(3) + U32(42) + U32(2) + U32(24) + U32(3), 3},
        {"records too close", U32(8) + U32(3) + U32(14) + U32(2) + U32(42) + U32(3), 3},
        {"sub-tree beyond the records", U32(8) + U32(3) + U32(24) + U32(7) + U32(42) + U32(3), 3},
        {"root's sub-tree short", U32(8) + U32(2) + U32(24) + U32(2) + U32(42) + U32(3), 3},
        {"last record at the table", U32(8) + U32(3) + U32(24) + U32(2) + U32(45) + U32(3), 3},
        {"count beyond the index", kSmallIndex, 4},
    };
    for (const Case& c : cases)
    {
        InfTest::cReports reports;
        EXPECT_EQ(WalkedText(Indexed(SmallRecords(), kSmallTable, c.index, c.count)), text) << c.name;
    }
    // A checksum that does not fit: the walk, which refuses damaged records as a whole.
    std::string stale = Indexed(SmallRecords(), kSmallTable, kSmallIndex, 3);
    // Twelve bytes from the end is the first byte of the checksum. The records are whole, so
    // falling back to the walk gives the full text.
    stale[stale.size() - 12] ^= 1;
    EXPECT_EQ(WalkedText(stale), text);
    std::string damaged = Indexed(SmallRecords(), kSmallTable, kSmallIndex, 3);
    damaged[8] = 9; // the root's entry count, without a new checksum
    // Nine entries of at least 3 bytes and two sections of at least 10 need 47 bytes, but just 34
    // lie between the root's counts and the table.
    EXPECT_TRUE(Rejected(damaged, "Counts of 9 entries and 2 sections exceed the bytes left"));
}

TEST(InfBinary, AnIndexWhoseTableMissesAZeroIsNotUsed)
{
    // The last string runs into the index: the file is read as one without it, which refuses the
    // damaged record at once instead of when it is first used. A long string lets the zeros be
    // counted in wide lanes, too.
    std::string records = SmallRecords();
    // Offsets are given as in the file; the records string starts at 8, hence the subtraction. The
    // patch turns the number value at 35 into a text with string number 9, whose bytes lie at 36.
    records.replace(35 - 8, 3, Bytes({0, 9, 0}));
    // The "A" has no zero of its own. The first index record begins with the byte 8 followed by a
    // zero, which ends the string one byte inside the index.
    const std::string table = U32(3) + "K" + Bytes({0}) + std::string(100, 'V') + Bytes({0}) + "A";
    EXPECT_TRUE(Rejected(Indexed(records, table, kSmallIndex, 3), "String number 9 beyond the table of 3 strings at offset 36"));
}

TEST(InfBinary, RecordsBehindAChecksummedIndexAreStillCheckedWhenFirstUsed)
{
    // Made to fit the checksum: each damaged section reads as empty, with a report, the others whole.
    struct Case
    {
        const char* name;
        size_t offset;
        std::string bytes;
        std::string index;
        const char* report;
        int rootSections;
        int firstEntries;
    };
    // Setting the value count at 34 to 0 ends the entry at 35, five bytes before the next
    // section's name at 40. In the last case the records stay as they are, but the index lets the
    // first A's sub-tree run to record 3. That swallows the second A and leaves the root one child
    // where its count at 12 says two.
    const Case cases[] = {
        {"string number beyond the table", 35, Bytes({0, 9, 0}), kSmallIndex,
         "String number 9 beyond the table of 3 strings at offset 36", 2, 0},
        {"entries short of the next section", 34, Bytes({0}), kSmallIndex, "Entries end before the next section at offset 35", 2, 0},
        {"child name beyond the table", 40, Bytes({7, 0}), kSmallIndex, "String number 7 beyond the table of 3 strings at offset 40",
         0, 0},
        {"sub-trees that do not match the counts", 8, "", U32(8) + U32(3) + U32(24) + U32(3) + U32(42) + U32(3),
         "Section index does not match the section counts at offset 12", 0, 0},
    };
    for (const Case& c : cases)
    {
        std::string records = SmallRecords();
        records.replace(c.offset - 8, c.bytes.size(), c.bytes);
        InfTest::cReports reports;
        // The checksum is worked out over the patched bytes, so the constructor accepts the index
        // and must not throw.
        cInfFile file("crafted.inf", Q(Indexed(records, kSmallTable, c.index, 3)));
        cInfSection& root = file.GetRoot();
        ASSERT_EQ(root.GetSectionCount(), c.rootSections) << c.name;
        if (c.rootSections != 0)
        {
            EXPECT_EQ(root.GetSection(0)->GetEntryCount(), c.firstEntries) << c.name;
            EXPECT_EQ(root.GetSection(0)->GetEntry(0), nullptr) << c.name;
            EXPECT_EQ(Std(root.GetSection(1)->Name), "A") << c.name;
        }
        ASSERT_EQ(reports.Records.size(), 1u) << c.name;
        EXPECT_EQ(reports.Records[0], "File Error: crafted.inf\nDetail: Damaged binary inf file: " + std::string(c.report)) << c.name;
        // Reported once, however often the section is asked.
        (void)file.WriteText();
        // Writing the text visits every section again; the damaged one has to remember that it was
        // already reported.
        EXPECT_EQ(reports.Records.size(), 1u) << c.name;
    }
}
TEST(InfBinary, ADamagedRecordFarFromTheTableIsReportedWhereItFails)
{
    // Made by the writer, with an index; the first unit's record or its weapon's, far in front of the
    // table, is damaged and the checksum made to fit. The unit's entry Speed = 0 ends where its
    // weapon's name begins; the weapon's Ammo = "Shell" holds a string number.
    cInfFile big;
    for (int i = 0; i < 400; ++i)
    {
        cInfSection* unit = big.GetRoot().AddSection("Unit", &big);
        unit->AddEntry("Speed")->AddValue(float(i));
        unit->AddSection("Weapon", &big)->AddEntry("Ammo")->AddValue("Shell");
    }
    const std::string written = Std(big.WriteBinary());
    ASSERT_EQ(written.substr(written.size() - 4), "INDX");
    const auto load = [&](size_t at) { return Platform::LoadU32(written.data() + at); };
    // Eight bytes per index record: record 1 at +8 is the first unit, and record 2 at +16 is its
    // weapon, since children follow their parent directly.
    const size_t unit = load(load(written.size() - 20) + 8);
    const size_t weapon = load(load(written.size() - 20) + 16);
    // The table offset stands at 4 and the table begins with its string count, so the inner load
    // finds the table and the outer one the count.
    const std::string beyond = "String number 65535 beyond the table of " + std::to_string(load(load(4))) + " strings at offset ";
    struct Case
    {
        const char* name;
        size_t offset;
        std::string bytes;
        std::string report;
        bool inWeapon;
    };
    // The unit has its counts at +0 and +4, the key at +8, the float at +12 and the weapon's name
    // at +16. With no entry the entries end at +8, short of that name; with two, the second key
    // would have to be read from +16, where the entries' room is over. In the weapon's record the
    // string number follows key, value count and kind, at +12.
    const Case cases[] = {
        {"key beyond the table", unit + 8, Bytes({0xFF, 0xFF}), beyond + std::to_string(unit + 8), false},
        {"no entry", unit, U32(0), "Entries end before the next section at offset " + std::to_string(unit + 8), false},
        {"two entries", unit, U32(2), "String number cut off at offset " + std::to_string(unit + 16), false},
        {"text beyond the table", weapon + 12, Bytes({0xFF, 0xFF}), beyond + std::to_string(weapon + 12), true},
    };
    for (const Case& c : cases)
    {
        std::string bytes = written;
        bytes.replace(c.offset, c.bytes.size(), c.bytes);
        // Puts in a new checksum over all but the last 12 bytes, which are the checksum and the
        // mark. Without this the index would be dropped and the constructor would throw.
        bytes.replace(bytes.size() - 12, 8, U64(InfBinaryChecksum(bytes.data(), bytes.size() - 12)));
        InfTest::cReports reports;
        cInfFile file("crafted.inf", Q(bytes));
        const cInfSection* const first = file.GetRoot().GetSection(0);
        // For damage in the weapon the unit stays whole and just its child reads as empty. The
        // second unit must be untouched in each case.
        EXPECT_EQ((c.inWeapon ? first->GetSection(0) : first)->GetEntryCount(), 0) << c.name;
        EXPECT_EQ(file.GetRoot().GetSection(1)->GetEntryCount(), 1) << c.name;
        ASSERT_EQ(reports.Records.size(), 1u) << c.name;
        EXPECT_EQ(reports.Records[0], "File Error: crafted.inf\nDetail: Damaged binary inf file: " + c.report) << c.name;
    }
}

TEST(InfBinary, TheRootBehindAnIndexChecksTheNamesOfAsManyChildrenAsItCounts)
{
    // The index holds two children of the root; the second one's name is changed, and the root's count.
    struct Case
    {
        const char* name;
        uint32_t rootSections;
        int secondName;
        const char* report;
    };
    // The names checked are those of the children that both the count and the index give. With one
    // counted, the bad second name is not looked at and the mismatch is reported; with three
    // counted, both indexed names are checked first, so the bad name at 40 comes before the
    // mismatch.
    const Case cases[] = {
        {"one counted, the second name beyond the table", 1, 7, "Section index does not match the section counts at offset 12"},
        {"three counted, the second name beyond the table", 3, 7, "String number 7 beyond the table of 3 strings at offset 40"},
        {"three counted", 3, 2, "Section index does not match the section counts at offset 12"},
    };
    for (const Case& c : cases)
    {
        std::string records = SmallRecords();
        records.replace(12 - 8, 4, U32(c.rootSections));
        records.replace(40 - 8, 2, Bytes({c.secondName, 0}));
        InfTest::cReports reports;
        cInfFile file("crafted.inf", Q(Indexed(records, kSmallTable, kSmallIndex, 3)));
        EXPECT_EQ(file.GetRoot().GetSectionCount(), 0) << c.name;
        ASSERT_EQ(reports.Records.size(), 1u) << c.name;
        EXPECT_EQ(reports.Records[0], "File Error: crafted.inf\nDetail: Damaged binary inf file: " + std::string(c.report)) << c.name;
    }
}

// A tree written out through the member functions, every number by its bits.
std::string MemberWalk(const cInfSection& section)
{
    std::string out = "[" + Std(section.Name) + "]" + std::to_string(section.GetEntryCount()) + "/" +
                      std::to_string(section.GetSectionCount()) + "{";
    for (int32_t i = 0; i < section.GetEntryCount(); ++i)
    {
        const cInfEntry& entry = *section.GetEntry(i);
        out += Std(entry.Name) + "=";
        for (int32_t v = 0; v < entry.GetValueCount(); ++v)
        {
            const cInfValue& value = entry.GetValue(v);
            // The bits of the float are written rather than its decimal form, so values that would
            // round to the same text still differ.
            out += value.IsNumber ? "#" + std::to_string(std::bit_cast<uint32_t>(value.Number)) : "'" + Std(value.Text) + "'";
            out += ",";
        }
        out += ";";
    }
    for (int32_t i = 0; i < section.GetSectionCount(); ++i)
        out += MemberWalk(*section.GetSection(i));
    return out + "}";
}

// The same through views.
std::string ViewWalk(const cInfSectionView& section)
{
    // The layout must stay the same as in MemberWalk, character for character, since the tests
    // compare the two strings directly.
    std::string out = "[" + std::string(section.GetName()) + "]" + std::to_string(section.GetEntryCount()) + "/" +
                      std::to_string(section.GetSectionCount()) + "{";
    section.ForEachEntry([&](const cInfEntryView& entry) {
        out += std::string(entry.GetName()) + "=";
        entry.ForEachValue([&](const cInfValueView& value) {
            out += value.IsNumber ? "#" + std::to_string(std::bit_cast<uint32_t>(value.Number)) : "'" + std::string(value.Text) + "'";
            out += ",";
        });
        out += ";";
    });
    section.ForEachSection([&](const cInfSectionView& child) { out += ViewWalk(child); });
    return out + "}";
}

// Uses two documents with the same content because the member functions fill the nodes as they go;
// a single one could not show that the views leave the tree unfilled.
TEST(InfView, AWalkThroughViewsSeesWhatTheMemberFunctionsShowAndMakesNothing)
{
    std::unique_ptr<cInfFile> sample(Sample());
    cInfFile big;
    for (int i = 0; i < 400; ++i)
    {
        cInfSection* unit = big.GetRoot().AddSection("Unit", &big);
        unit->AddEntry("Speed")->AddValue(float(i) / 3.0f);
        unit->AddSection("Weapon", &big)->AddEntry("Ammo")->AddValue(cString::InitFromInt(i % 7));
    }
    // Names as the binary reader trims them, values past those the writer makes.
    std::string blankNames = kMagic + U32(50) + SmallRecords() + U32(3) + "K" + Bytes({0}) + "" + Bytes({0}) + " A\t" + Bytes({0});
    struct Case
    {
        const char* name;
        std::string content;
        bool binary;
    };
    const Case cases[] = {
        {"text", Std(sample->WriteText()), false},
        {"binary walked", Std(sample->WriteBinary()), true},
        {"binary indexed", Std(big.WriteBinary()), true},
        {"blank names and an empty text", blankNames, true},
    };
    for (const Case& c : cases)
    {
        cInfFile viewed("viewed.inf", Q(c.content));
        cInfFile visited("visited.inf", Q(c.content));
        const std::string views = ViewWalk(cInfSectionView(viewed.GetRoot()));
        // A binary document's root holds a PendingRecord of 0 or more until its nodes are made, so
        // it must still do so after the view walk. A root read from text has none from the start.
        EXPECT_EQ(views, MemberWalk(visited.GetRoot())) << c.name;
        // Nothing was made: the root of a binary document is still to be filled.
        EXPECT_EQ(viewed.GetRoot().PendingRecord >= 0, c.binary) << c.name;
        // Over nodes once they were made, and over a section changed after it was.
        EXPECT_EQ(ViewWalk(cInfSectionView(visited.GetRoot())), views) << c.name;
        // From here on the nodes differ from the bytes the document was read from, and the view
        // has to follow the nodes.
        visited.GetRoot().GetSection(0)->AddEntry("Added")->AddValue(2.0f);
        EXPECT_EQ(ViewWalk(cInfSectionView(visited.GetRoot())), MemberWalk(visited.GetRoot())) << c.name;
    }
}

TEST(InfView, AValueIsFoundByItsNumberAndPastTheLastIsEmpty)
{
    std::unique_ptr<cInfFile> sample(Sample());
    cInfFile file("sample.inf", sample->WriteBinary());
    // The views are copied out of the callback and used after the walk has ended; the document has
    // to outlive them.
    std::vector<cInfEntryView> entries;
    cInfSectionView(file.GetRoot()).ForEachEntry([&](const cInfEntryView& entry) { entries.push_back(entry); });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].GetValueCount(), 3);
    EXPECT_EQ(entries[0].GetValue(0).Number, 1.5f);
    EXPECT_EQ(entries[0].GetValue(2).Text, "Big Tank");
    // A value number past the last gives an empty value, and a negative one gives 0 as an integer,
    // instead of an error.
    EXPECT_FALSE(entries[0].GetValue(3).IsNumber);
    EXPECT_EQ(entries[0].GetValue(3).Text, "");
    EXPECT_EQ(entries[1].GetValueCount(), 0);
    EXPECT_EQ(entries[2].GetValueAsInt(0), -7);
    EXPECT_EQ(entries[2].GetValueAsInt(-1), 0);
    // By number, over the bytes and over the nodes alike.
    const cInfSectionView root(file.GetRoot());
    ASSERT_TRUE(root.GetEntry(2).has_value());
    EXPECT_EQ(root.GetEntry(2)->GetName(), "Tank");
    EXPECT_EQ(root.GetEntry(1)->GetName(), "NoValue");
    EXPECT_FALSE(root.GetEntry(3).has_value());
    EXPECT_FALSE(root.GetEntry(-1).has_value());
    // The sample was built in memory and has nodes but no bytes to read from, so this covers the
    // other source a view can have.
    EXPECT_EQ(cInfSectionView(sample->GetRoot()).GetEntry(2)->GetName(), "Tank");
    ASSERT_TRUE(root.FindSection("UNIT").has_value());
    // Case is ignored, and of the two sections with this name the first is found: it has one
    // entry, the second none. "Units" shows that the whole name has to match.
    EXPECT_EQ(root.FindSection("unit")->GetEntryCount(), 1);
    EXPECT_FALSE(root.FindSection("Units").has_value());
}

TEST(InfView, ADamagedSectionBehindAChecksummedIndexIsEmptyThroughViewsAsThroughNodes)
{
    std::string records = SmallRecords();
    records.replace(35 - 8, 3, Bytes({0, 9, 0}));
    const std::string bytes = Indexed(records, kSmallTable, kSmallIndex, 3);
    InfTest::cReports reports;
    cInfFile viewed("crafted.inf", Q(bytes));
    const std::string views = ViewWalk(cInfSectionView(viewed.GetRoot()));
    // Both children show 0/0, but for different reasons: the first is damaged and reads as empty,
    // the second has no entries to begin with.
    EXPECT_EQ(views, "[Root]1/2{K='V',;[A]0/0{}[A]0/0{}}");
    cInfFile visited("crafted.inf", Q(bytes));
    EXPECT_EQ(MemberWalk(visited.GetRoot()), views);
    // One report for each of the two documents: a view reports the damage just as the nodes do.
    EXPECT_EQ(reports.Records.size(), 2u);
}
} // namespace
