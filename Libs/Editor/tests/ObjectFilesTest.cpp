/*
 * Checks how an object is saved to a file and loaded back, and how a property's required class is
 * tested against an object. Each test works with real files in its own temporary folder, made in
 * SetUp and deleted in TearDown. A cObjectFilesHost plays the user: while it lives it answers the
 * dialogs raised by the calls under test and records every request. The tests then compare three
 * things: the object or result returned, the files on disk, and the dialogs and boxes that were
 * asked for.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Libs/Editor/PropertyEditors/ObjectFiles.h"
#include "Libs/Editor/tests/PropertyGridSamples.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/FileSystem.h"
#include "Platform/Ui/ModalHost.h"

namespace
{
using EditorTest::cGridSampleTank;
using EditorTest::cGridSampleTurret;

// Answers file dialogs from a queue and keeps every request, message boxes included.
class cObjectFilesHost final : public Platform::ModalHost
{
public:
    // Installs itself on construction and puts the earlier host back on destruction, so hosts must
    // end in the reverse order of their creation. Local variables do that by themselves.
    cObjectFilesHost() : m_Previous(Platform::SetModalHost(this)) {}
    ~cObjectFilesHost() override { Platform::SetModalHost(m_Previous); }
    Platform::ModalAnswer Answer(const Platform::ModalRequest& request) override
    {
        // Recorded before an answer is picked, so requests that get the default answer are kept
        // too.
        requests.push_back(request);
        // A message box does not use up a queued answer, so an unexpected box cannot shift the
        // answers meant for the file dialogs. An empty queue falls back to the default as well.
        if (request.kind == Platform::ModalKind::MessageBox || answers.empty())
            return Platform::GetDefaultAnswer(request);
        Platform::ModalAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // The texts come in the order the boxes were shown.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> boxes;
        for (const Platform::ModalRequest& request : requests)
            if (request.kind == Platform::ModalKind::MessageBox)
                boxes.push_back(request.text);
        return boxes;
    }
    std::deque<Platform::ModalAnswer> answers;
    std::vector<Platform::ModalRequest> requests;

private:
    Platform::ModalHost* m_Previous;
};

class ObjectFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The result is not used. The call touches the turret's class before a test loads a file
        // that names it only as text.
        cGridSampleTurret::GetClassDescriptor();
        // The test's name and a random number keep runs at the same time apart; with a shared
        // folder, one run's TearDown would delete the other's files.
        folder = std::filesystem::temp_directory_path() / ("qv-objectfiles-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                                                             std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string PathOf(const char* name) const { return (folder / name).string(); }
    void Write(const char* name, const std::string& bytes) const
    {
        // Binary mode keeps "\r\n" and the raw bytes as given. The temporary stream closes at the
        // end of the statement, so the file is complete before anything loads it.
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string.
    std::string Read(const char* name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path folder;
};

TEST_F(ObjectFilesTest, AnObjectSavedOverAnOldFileLoadsBackWithItsValues)
{
    cObjectFilesHost host;
    Write("turret.inf", "old");
    cGridSampleTurret turret;
    turret.SetAngle(12.5f);
    turret.SetAmmo(7);
    EXPECT_TRUE(SaveObjectToFile(&turret, PathOf("turret.inf").c_str()));
    EXPECT_TRUE(host.requests.empty()); // no question before replacing
    EXPECT_FALSE(std::filesystem::exists(PathOf("turret.inf.tmp")));

    cObject* loaded = LoadObjectFromFile(PathOf("turret.inf").c_str());
    ASSERT_NE(loaded, nullptr);
    // This must hold before the casts below, since static_cast would not notice an object of
    // another class.
    ASSERT_EQ(loaded->GetDescriptor(), cGridSampleTurret::GetClassDescriptor());
    // 12.5 has an exact binary form, so plain equality is enough after the trip through the file.
    EXPECT_EQ(static_cast<cGridSampleTurret*>(loaded)->GetAngle(), 12.5f);
    EXPECT_EQ(static_cast<cGridSampleTurret*>(loaded)->GetAmmo(), 7);
    // The caller ends a loaded object itself, with Destroy.
    loaded->Destroy();

    // Written by hand: of several objects the first is the file's.
    Write("two.inf", "[: cGridSampleTurret]\r\n{\r\n\tAmmo = 1\r\n}\r\n[: cGridSampleTurret]\r\n{\r\n\tAmmo = 2\r\n}\r\n");
    loaded = LoadObjectFromFile(PathOf("two.inf").c_str());
    ASSERT_NE(loaded, nullptr);
    // The blocks differ only in Ammo, 1 and 2, so the value tells which object came back.
    EXPECT_EQ(static_cast<cGridSampleTurret*>(loaded)->GetAmmo(), 1);
    loaded->Destroy();
    EXPECT_TRUE(host.requests.empty());
}

TEST_F(ObjectFilesTest, AnEmptyPathAsksForTheFileAndTakesItInLowerCase)
{
    Write("gun.inf", "[: cGridSampleTurret]\r\n{\r\n\tAmmo = 3\r\n}\r\n");
    cObjectFilesHost host;
    // Cancelled: nothing loads, nothing is said.
    host.answers.push_back({Platform::kAnswerCancel, "", 0});
    // The empty path opens the dialog, and the queued cancel turns into a null object.
    EXPECT_EQ(LoadObjectFromFile(""), nullptr);
    // Chosen with capitals: the name used is all small letters.
    host.answers.push_back({Platform::kAnswerOk, PathOf("GUN.INF"), 0});
    cObject* loaded = LoadObjectFromFile("");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(static_cast<cGridSampleTurret*>(loaded)->GetAmmo(), 3);
    // Saved through the dialog: the file made bears the small-letter name.
    host.answers.push_back({Platform::kAnswerOk, PathOf("NEW.Inf"), 0});
    EXPECT_TRUE(SaveObjectToFile(loaded, ""));
    EXPECT_TRUE(std::filesystem::exists(PathOf("new.inf")));
    // This check needs a file system that tells capitals from small letters; elsewhere both names
    // would mean the same file.
    EXPECT_FALSE(std::filesystem::exists(PathOf("NEW.Inf")));
    loaded->Destroy();

    // Two opens and one save are all that was asked, so neither the cancel nor the successes
    // raised a box. ASSERT guards the indexing below.
    ASSERT_EQ(host.requests.size(), 3u);
    const Platform::ModalKind kinds[] = {Platform::ModalKind::OpenFile, Platform::ModalKind::OpenFile,
                                         Platform::ModalKind::SaveFile};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(host.requests[i].kind, kinds[i]);
        EXPECT_EQ(host.requests[i].filter, "Inf Files (*.inf)|*.inf|All Files (*.*)|*.*||");
        EXPECT_EQ(host.requests[i].extension, "");
        EXPECT_EQ(host.requests[i].owner, Platform::kNoWindow);
    }
}

TEST_F(ObjectFilesTest, AFileThatHoldsNoObjectLoadsNoneAndSaysWhyWhenItCannotBeRead)
{
    struct Case
    {
        const char* name;
        const char* bytes; // null: no such file
        bool told;
    };
    // A file that can be read but holds nothing, empty or just blank lines, gives null in silence.
    // A missing or unsound file gives null and one box.
    const Case cases[] = {
        {"missing.inf", nullptr, true},
        {"empty.inf", "", false},
        {"blank.inf", "\r\n\r\n", false},
        {"binary.inf", "\xAD\xA5\xFF\xFF\x01\x02", true}, // a binary file's magic, then nothing sound
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The text is copied up to its first zero byte, so a sample must not contain one. The
        // binary sample has none and all six bytes are written.
        if (c.bytes)
            Write(c.name, std::string(c.bytes));
        // A new host for each case keeps the count of boxes to that case alone.
        cObjectFilesHost host;
        EXPECT_EQ(LoadObjectFromFile(PathOf(c.name).c_str()), nullptr);
        const std::vector<std::string> boxes = host.Boxes();
        EXPECT_EQ(boxes.size(), c.told ? 1u : 0u);
        if (c.told && !boxes.empty())
        {
            EXPECT_NE(boxes[0].find(c.name), std::string::npos) << boxes[0];
        }
    }
    cObjectFilesHost host;
    // A folder's path counts as a file that cannot be read: null and one box.
    EXPECT_EQ(LoadObjectFromFile(folder.string().c_str()), nullptr);
    EXPECT_EQ(host.Boxes().size(), 1u);
}

TEST_F(ObjectFilesTest, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    Write("keep.inf", "old contents");
    cGridSampleTurret turret;
    cObjectFilesHost host;
    // The failure is switched on for this one save and set back straight after it, before the
    // ASSERT below can leave the test and carry the setting into later ones.
    Platform::FailWholeFileMovesForTests(0, 1);
    EXPECT_FALSE(SaveObjectToFile(&turret, PathOf("keep.inf").c_str()));
    Platform::FailWholeFileMovesForTests(-1);
    EXPECT_EQ(Read("keep.inf"), "old contents");
    // Neither working name, .tmp or .part, may stay behind after a failed save.
    EXPECT_FALSE(std::filesystem::exists(PathOf("keep.inf.tmp")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("keep.inf.part")));
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_NE(host.Boxes()[0].find("keep.inf"), std::string::npos);

    // A full disk: the same, the old file byte for byte.
    Platform::SetDiskSpaceForTests(0);
    EXPECT_FALSE(SaveObjectToFile(&turret, PathOf("keep.inf").c_str()));
    Platform::SetDiskSpaceForTests(-1);
    EXPECT_EQ(Read("keep.inf"), "old contents");
    EXPECT_FALSE(std::filesystem::exists(PathOf("keep.inf.part")));
    // The host still holds the first box, so the count is now 2 and the new text is at index 1.
    ASSERT_EQ(host.Boxes().size(), 2u);
    EXPECT_NE(host.Boxes()[1].find("keep.inf"), std::string::npos);

    // A folder where the file should go: nothing written, the user told.
    std::filesystem::create_directories(folder / "sub");
    // The folder "nowhere" was not made, so the file cannot be created there; this adds the third
    // box.
    EXPECT_FALSE(SaveObjectToFile(&turret, (folder / "nowhere" / "x.inf").string().c_str()));
    EXPECT_EQ(host.Boxes().size(), 3u);
}

// Carries the class attribute only when a name is given. With null the attribute is absent, which
// is different from naming an unknown class: the first accepts any object in the table, the second
// refuses.
class cRequiringProperty : public cProperty
{
public:
    explicit cRequiringProperty(const char* required) : cProperty("Target", 8)
    {
        if (required)
            SetAttribute(kAttributeRequiredClass, new cClassAttribute(required));
    }
};

TEST_F(ObjectFilesTest, ThePropertysClassAttributeDecidesWhichObjectsFit)
{
    struct Case
    {
        const char* required; // null: no class attribute
        bool tank;            // the object: a cGridSampleTank (a cReferencedObject), else a turret
        const char* message;  // null: it fits
    };
    // A base class is enough: cReferencedObject accepts the tank, which derives from it, and
    // refuses the turret. A name no class bears is reported as an ordinary mismatch.
    const Case cases[] = {
        {nullptr, false, nullptr},
        {nullptr, true, nullptr},
        {"cReferencedObject", true, nullptr},
        {"cGridSampleTank", true, nullptr},
        {"cReferencedObject", false, "Required Class Mismatch!!\n Required:cReferencedObject \n Target:cGridSampleTurret"},
        {"cNoSuchClass", false, "Required Class Mismatch!!\n Required:cNoSuchClass \n Target:cGridSampleTurret"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.required ? c.required : "(none)") + (c.tank ? " tank" : " turret"));
        cRequiringProperty property(c.required);
        cGridSampleTank tank;
        cGridSampleTurret turret;
        cObjectFilesHost host;
        // The cast gives the conditional a common type; pointers to two unrelated classes would
        // not compile there.
        const cObject* object = c.tank ? static_cast<cObject*>(&tank) : &turret;
        EXPECT_EQ(CheckRequiredClass(&property, object), c.message == nullptr);
        // Comparing the whole list also proves that an object that fits raises no box.
        EXPECT_EQ(host.Boxes(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}
} // namespace
