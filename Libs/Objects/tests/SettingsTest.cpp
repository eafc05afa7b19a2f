/*
 * Checks the settings store from lookup to file. Settings are filed under a key built from section
 * and name, and adders, setters, deletion and key changes all have to keep that table in step with
 * the objects. Save splits the settings over a main and a local file by their storage level, and
 * Load empties the store and fills it from both files again. Several tests hold on to a setting's
 * pointer while the store changes, because a replaced or dropped setting must stay readable. The
 * last tests cover damaged files and the lifetime of nested settings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "InfTestSupport.h"
#include "WorkFolderTestSupport.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Settings.h"
#include "TestSupport/ExceptionTest.h"

namespace fs = std::filesystem;
using InfTest::Std;
using WorkFolderTest::ReadBytes;
using WorkFolderTest::WriteCrLfFile;

namespace
{
// The section the store writes for one setting, built by hand.
void AddSettingSection(cInfFile& file, const char* className, int32_t refId, const char* id, const char* path,
                       int32_t view, int32_t local, float value)
{
    // Save's output is compared byte for byte with sections built here, so the order of the
    // entries, the empty Comment and the numbers passed as floats all have to match what the store
    // writes.
    cInfSection* section = file.GetRoot().AddSection(cString(": ") + className, &file);
    section->AddEntry("_RefID")->AddValue(float(refId));
    section->AddEntry("StringID")->AddValue(id);
    section->AddEntry("EditorHierarchyPath")->AddValue(path);
    section->AddEntry("ViewState")->AddValue(float(view));
    section->AddEntry("LocalState")->AddValue(float(local));
    section->AddEntry("Comment")->AddValue("");
    section->AddEntry("Value")->AddValue(value);
}

// The store is fresh in every test: the exit list runs after each.
class SettingsTest : public WorkFolderTest::cWorkFolderTest
{
protected:
    cSettings& Store() { return *GetSettings(); }
};

TEST_F(SettingsTest, StoreKeysIgnoreSpellingOfSectionAndKey)
{
    // The pointer is compared, not just the value, so each spelling must lead to the same object.
    // Slash direction, letter case and a closing slash make no difference.
    cSetting* setting = Store().AddNumberSetting("Stub/GFX", "FullScreen", 1.0f, kSettingUser, kSettingGlobal);
    for (const auto& [section, key] : {std::pair{"Stub/GFX", "FullScreen"}, std::pair{"stub\\gfx\\", "fullscreen"},
                                       std::pair{"STUB/GFX/", "FULLSCREEN"}})
        EXPECT_EQ(Store().FindSetting(section, key), setting) << section << " " << key;
    // The setting keeps the normalized spelling itself, in lower case and with a closing backslash
    // on the path. Code that shows or compares these strings does not get back "FullScreen" as it
    // was passed in.
    EXPECT_EQ(Std(setting->GetStoreKey()), "stub\\gfx\\fullscreen");
    EXPECT_EQ(Std(setting->GetEditorHierarchyPath()), "stub\\gfx\\");
    EXPECT_EQ(Std(setting->GetStringID()), "fullscreen");

    struct Case
    {
        const char* section;
        const char* key;
        const char* storeKey;
    };
    // Exactly one backslash joins section and key, whether or not the section already ends in a
    // slash. An empty section adds none, so "Key" becomes "key" and not "\key".
    const Case kCases[] = {
        {"World", "UseOptimized", "world\\useoptimized"},
        {"gamelogic/weaponsystem/", "X", "gamelogic\\weaponsystem\\x"},
        {"", "Key", "key"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Std(cSetting::MakeStoreKey(c.section, c.key)), c.storeKey) << c.section;
}

TEST_F(SettingsTest, SecondAddKeepsTheFirstValueAndTakesTheNewestLevels)
{
    // Add is for announcing a setting with its default: on a found one the value 5 is ignored
    // while the levels are taken over. Set, further down, overwrites the value as well.
    cSetting* first = Store().AddNumberSetting("World", "UseOptimized", 1.0f, kSettingUser, kSettingLocal);
    cSetting* second = Store().AddNumberSetting("world", "useoptimized", 5.0f, kSettingDeveloper, kSettingGlobal);
    EXPECT_EQ(second, first);
    EXPECT_EQ(Store().GetNumber("World", "UseOptimized"), 1.0f);
    EXPECT_EQ(first->GetViewState(), kSettingDeveloper);
    EXPECT_EQ(first->GetLocalState(), kSettingGlobal);

    EXPECT_EQ(Store().SetNumber("World", "UseOptimized", 7.0f, kSettingNotVisible, kSettingLocal), first);
    EXPECT_EQ(static_cast<cNumberSetting*>(first)->GetValue(), 7.0f);
    EXPECT_EQ(first->GetViewState(), kSettingNotVisible);
    // Set also makes a setting that is missing. The count of 2 below is UseOptimized and Fresh;
    // the differently spelled second Add made no third one.
    EXPECT_EQ(Store().SetNumber("World", "Fresh", 3.0f, 0, 0)->GetValueText(), cString("3"));
    EXPECT_EQ(Store().GetCount(), 2);
}

TEST_F(SettingsTest, AddersReplaceSettingsOfTheWrongKindAndKeepTheOldOnesAlive)
{
    // A plain string setting does not satisfy a request for a file setting, so a new object takes
    // its place with the new value "new".
    cSetting* plain = Store().AddStringSetting("Editor", "Path", "old", 0, 0, kStringSettingPlain);
    cSetting* file = Store().AddStringSetting("Editor", "Path", "new", 0, 0, kStringSettingFile);
    ASSERT_NE(file, plain);
    EXPECT_NE(dynamic_cast<cStringSettingFile*>(file), nullptr);
    EXPECT_EQ(Std(file->GetValueText()), "new");
    EXPECT_EQ(Store().FindSetting("Editor", "Path"), file);
    // Whoever kept the old pointer may still read it.
    EXPECT_EQ(Std(plain->GetValueText()), "old");

    // The reverse is no mismatch: a file setting answers a request for a plain string, and it
    // keeps both its class and its value.
    EXPECT_EQ(Store().AddStringSetting("Editor", "Path", "other", 0, 0, kStringSettingPlain), file);
    EXPECT_EQ(Std(file->GetValueText()), "new");

    // One key now goes through number, text, number and color. Each change makes a new object with
    // the value passed in, and the replaced text and number are read again at the end through
    // their old pointers.
    Store().AddNumberSetting("Editor", "Count", 2.7f, 0, 0);
    cSetting* text = Store().AddStringSetting("Editor", "Count", "txt", 0, 0, kStringSettingPlain);
    EXPECT_EQ(std::string(text->GetDescriptor()->GetName().GetText()), "cStringSetting");
    // A text setting gives 0 as a number; the 2.7 of the replaced setting must not show through.
    EXPECT_EQ(Store().GetNumber("Editor", "Count"), 0.0f);
    cSetting* number = Store().AddNumberSetting("Editor", "Count", 4.0f, 0, 0);
    EXPECT_EQ(Store().GetNumber("Editor", "Count"), 4.0f);
    EXPECT_EQ(Std(text->GetValueText()), "txt");
    EXPECT_EQ(Store().AddColorSetting("Editor", "Count", 0x11223344u, 0, 0)->GetDescriptor(),
              cColorSetting::GetClassDescriptor());
    EXPECT_EQ(Store().GetColor("Editor", "Count"), 0x11223344u);
    EXPECT_EQ(number->GetValueText(), cString("4"));
}

TEST_F(SettingsTest, KeyAndSectionChangesMoveTheSettingInTheStore)
{
    cSetting* setting = Store().AddNumberSetting("Old", "Key", 1.0f, 0, 0);
    // Changing the path files the setting anew: the old key must stop finding it at once, and the
    // new one must lead to the same object.
    setting->SetEditorHierarchyPath("New/Place");
    EXPECT_EQ(Store().FindSetting("Old", "Key"), nullptr);
    EXPECT_EQ(Store().FindSetting("new\\place", "key"), setting);

    // Without a name a setting has no place in the store, so it is taken out but lives on. It
    // keeps its path, which is why a new name alone brings it back under New/Place.
    setting->SetStringID("");
    EXPECT_EQ(Store().FindSetting("New/Place", "Key"), nullptr);
    EXPECT_EQ(Store().GetCount(), 0);
    setting->SetStringID("Again");
    EXPECT_EQ(Store().FindSetting("New/Place", "again"), setting);

    // A setting destroyed by other code leaves no dangling entry behind.
    setting->Destroy();
    EXPECT_EQ(Store().FindSetting("New/Place", "again"), nullptr);
    EXPECT_EQ(Store().GetCount(), 0);
}

TEST_F(SettingsTest, GettersOfMissingOrOtherKindsGiveZeroAndMakeNothing)
{
    Store().AddNumberSetting("A", "Number", 2.7f, 0, 0);
    Store().AddStringSetting("A", "Text", "hello", 0, 0, kStringSettingPlain);
    // The text of a number is rounded, not cut off: 2.7 gives "3". Reading a number as text is the
    // one conversion here; text read as a number and a number read as a color both give 0.
    EXPECT_EQ(Std(Store().GetString("A", "Number")), "3");
    EXPECT_EQ(Std(Store().GetString("A", "Text")), "hello");
    EXPECT_EQ(Std(Store().GetString("A", "Missing")), "");
    EXPECT_EQ(Store().GetNumber("A", "Missing"), 0.0f);
    EXPECT_EQ(Store().GetNumber("A", "Text"), 0.0f);
    EXPECT_EQ(Store().GetColor("A", "Number"), 0u);
    // Still the two settings added above, so asking for a missing key has not filed an empty one.
    EXPECT_EQ(Store().GetCount(), 2);
}

TEST_F(SettingsTest, DeleteSectionLeavesSubSectionsAndSectionIteratorsMatchByPath)
{
    for (const char* key : {"a", "b", "c"})
        Store().AddNumberSetting("Editor/PropertyWindows", key, 1.0f, 0, 0);
    cSetting* sub = Store().AddNumberSetting("Editor/PropertyWindows/Sub", "d", 1.0f, 0, 0);
    cSetting* other = Store().AddNumberSetting("Editor/PropertyWindowsX", "e", 1.0f, 0, 0);

    // Counts what an iterator visits. Next has to be called before the first setting is current,
    // and after the last one GetCurrent must give null rather than stay on that setting.
    auto count = [&](const char* section, bool prefix) {
        auto walk = Store().CreateSectionIterator(section, prefix);
        int32_t n = 0;
        while (walk->Next())
            ++n;
        EXPECT_EQ(walk->GetCurrent(), nullptr);
        return n;
    };
    // An exact match finds a, b and c. With the prefix flag Sub is added, which makes 4, but not
    // PropertyWindowsX: a path has to match up to a whole folder name. From "Editor" all 5 are
    // reached.
    EXPECT_EQ(count("editor/propertywindows", false), 3);
    EXPECT_EQ(count("Editor/PropertyWindows", true), 4);
    EXPECT_EQ(count("Editor", true), 5);

    // Deletion works like the exact match: 5 settings less a, b and c leaves the two checked
    // below.
    Store().DeleteSection("Editor/PropertyWindows");
    EXPECT_EQ(Store().GetCount(), 2);
    EXPECT_EQ(Store().FindSetting("Editor/PropertyWindows/Sub", "d"), sub);
    EXPECT_EQ(Store().FindSetting("Editor/PropertyWindowsX", "e"), other);
}

TEST_F(SettingsTest, SettingsAreReflectedInTheOrderTheFilesUse)
{
    struct Case
    {
        const char* className;
        int32_t valueKind; // 0: no Value
        const char* editorAttribute;
    };
    // The base class has no Value, and each derived class adds one of its own kind. The attribute
    // named in the last column selects the editor for that value; a null there means that there
    // must be none.
    const Case kCases[] = {
        {"cSetting", 0, nullptr},
        {"cStringSetting", kPropertyString, nullptr},
        {"cStringSettingDir", kPropertyString, "cDirNameAttribute"},
        {"cStringSettingFile", kPropertyString, "cFileNameAttribute"},
        {"cNumberSetting", kPropertyFloat, nullptr},
        {"cColorSetting", kPropertyColor, "cColorEditAttribute"},
    };
    for (const Case& c : kCases)
    {
        cClassDescriptor* descriptor = cClassRegistry::FindClass(c.className);
        ASSERT_NE(descriptor, nullptr) << c.className;
        std::string names;
        // The names are joined in the order the descriptor gives them, so this compares the order
        // as well as the set. Base properties come first and Value last.
        for (const cString& name : descriptor->GetAllPropertyNames())
            names += Std(name) + " ";
        EXPECT_EQ(names, std::string("StringID EditorHierarchyPath ViewState LocalState Comment ") +
                             (c.valueKind != 0 ? "Value " : ""))
            << c.className;
        // All classes in the table, the base class included, must be creatable by name, since
        // loading makes settings from the class name in a section. A new one starts with empty
        // texts and zero levels.
        cObject* made = descriptor->CreateInstance();
        auto* setting = dynamic_cast<cSetting*>(made);
        ASSERT_NE(setting, nullptr) << c.className;
        EXPECT_TRUE(setting->GetStringID().IsEmpty() && setting->GetComment().IsEmpty());
        EXPECT_EQ(setting->GetViewState() + setting->GetLocalState(), 0);
        if (c.valueKind != 0)
        {
            const cProperty* value = descriptor->FindProperty("Value");
            EXPECT_EQ(value->GetKind(), c.valueKind);
            cAttribute* editor = value->GetAttribute(kAttributeEditor);
            // A missing attribute is compared as an empty string, so an unexpected attribute fails
            // just as a missing one does.
            EXPECT_EQ(editor != nullptr ? Std(editor->GetDescriptor()->GetName()) : "", c.editorAttribute ? c.editorAttribute : "");
        }
        // This instance was made by the test and not through the store, so the test has to destroy
        // it.
        made->Destroy();
    }
    auto* file = dynamic_cast<cFileNameAttribute*>(
        cStringSettingFile::GetClassDescriptor()->FindProperty("Value")->GetAttribute(kAttributeEditor));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Std(file->GetFilter()), "All Files (*.*)|*.*||");
    const cProperty* view = cSetting::GetClassDescriptor()->FindProperty("ViewState");
    // Name and view level can be seen but not edited, while the path is hidden altogether.
    EXPECT_NE(view->GetAttribute(kAttributeReadOnly), nullptr);
    EXPECT_NE(cSetting::GetClassDescriptor()->FindProperty("StringID")->GetAttribute(kAttributeReadOnly), nullptr);
    EXPECT_NE(cSetting::GetClassDescriptor()->FindProperty("EditorHierarchyPath")->GetAttribute(kAttributeHidden), nullptr);
    auto* levels = dynamic_cast<cEnumAttribute*>(view->GetAttribute(kAttributeEnumeration));
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(Std(levels->GetEnumText(nullptr)), "#0;0 - \"NOT_VISIBLE\"|#1;1 - \"DEVELOPER\"|#2;2 - \"USER\"|");
    // The store itself must not be creatable from a descriptor; a file may contain a section with
    // its class name.
    EXPECT_FALSE(cSettings::GetClassDescriptor()->IsCreatable());
}

TEST_F(SettingsTest, LocalFileNameTakesThePrefixBeforeTheFileName)
{
    // The prefix goes after the last separator, whichever kind it is. In "a/b\S.ini" that is the
    // backslash, so the folder part stays untouched.
    for (const auto& [name, local] : {std::pair{"Settings.ini", "Local Settings.ini"},
                                      std::pair{"data\\Settings.ini", "data\\Local Settings.ini"},
                                      std::pair{"a/b\\S.ini", "a/b\\Local S.ini"}})
        EXPECT_EQ(Std(cSettings::GetLocalFileName(name)), local);
}

TEST_F(SettingsTest, SaveWritesTheBinaryFormSplitByStorageLevel)
{
    Store().AddNumberSetting("Stub/GFX", "FullScreen", 1.0f, kSettingUser, kSettingGlobal);
    // Storage level 7 is neither of the named levels. Whatever is not global goes to the local
    // file, and the 7 itself is written unchanged.
    Store().AddNumberSetting("World", "UseOptimized", 0.5f, kSettingDeveloper, 7);
    Store().Save("Settings.ini");

    // One archive numbers the settings of both files in table order.
    auto walk = Store().CreateIterator();
    // The order of the table is not fixed by the test, so it looks up which setting comes first.
    // That one gets _RefID 1 and the other 2, although they end up in different files.
    ASSERT_TRUE(walk->NextEntry());
    const bool globalFirst = (*walk->EntryValue())->GetLocalState() == kSettingGlobal;
    cInfFile expectedGlobal;
    AddSettingSection(expectedGlobal, "cNumberSetting", globalFirst ? 1 : 2, "fullscreen", "stub\\gfx\\", 2, 1, 1.0f);
    cInfFile expectedLocal;
    AddSettingSection(expectedLocal, "cNumberSetting", globalFirst ? 2 : 1, "useoptimized", "world\\", 1, 7, 0.5f);
    EXPECT_EQ(ReadBytes("Settings.ini"), Std(expectedGlobal.WriteBinary()));
    EXPECT_EQ(ReadBytes("Local Settings.ini"), Std(expectedLocal.WriteBinary()));

    // With every setting global, the local file still goes out, with an empty root.
    Store().FindSetting("World", "UseOptimized")->SetLocalState(kSettingGlobal);
    // An empty name stands for the file name used last. Writing the local file even when it is
    // empty matters: otherwise the old one would stay and bring UseOptimized back on the next
    // load.
    Store().Save("");
    EXPECT_EQ(Std(Store().GetFileName()), "Settings.ini");
    cInfFile empty;
    EXPECT_EQ(ReadBytes("Local Settings.ini"), Std(empty.WriteBinary()));

    // Folder is local and the other three settings are global by now, so the count of 4 after
    // loading shows that both files were read.
    Store().SetString("Editor", "Folder", "maps\\", kSettingUser, kSettingLocal, kStringSettingDir);
    Store().AddColorSetting("Editor", "Back", 0x80FF2010u, kSettingUser, kSettingGlobal)->SetComment("sky");
    Store().Save("");
    Store().Load("Settings.ini");
    EXPECT_EQ(Store().GetCount(), 4);
    EXPECT_EQ(Store().GetNumber("stub/gfx", "fullscreen"), 1.0f);
    EXPECT_EQ(Store().GetNumber("World", "UseOptimized"), 0.5f);
    EXPECT_EQ(Store().GetColor("Editor", "Back"), 0x80FF2010u);
    EXPECT_EQ(Std(Store().FindSetting("Editor", "Back")->GetComment()), "sky");
    cSetting* folder = Store().FindSetting("Editor", "Folder");
    // The class survives the round trip too: the setting comes back as a folder setting, not as a
    // plain string.
    ASSERT_NE(dynamic_cast<cStringSettingDir*>(folder), nullptr);
    EXPECT_EQ(Std(folder->GetValueText()), "maps\\");
    EXPECT_EQ(folder->GetViewState(), kSettingUser);
}

TEST_F(SettingsTest, LoadReadsTextFormAndTheFirstSettingOfAKeyWins)
{
    fs::create_directory("Data");
    // Of these six sections one is filed. The second repeats the first key in another spelling,
    // the third is not a setting, the fourth has no name, the fifth names an unknown class and the
    // last the store, which cannot be created.
    WriteCrLfFile("Data/settings.INI", "[: cNumberSetting]\n{\n\tStringID = \"Speed\"\n\tEditorHierarchyPath = \"Game/Logic\"\n"
                                       "\tLocalState = 1\n\tValue = 1\n}\n"
                                       "[: cNumberSetting]\n{\n\tStringID = \"speed\"\n\tEditorHierarchyPath = \"game\\logic\\\"\n"
                                       "\tValue = 2\n}\n"
                                       "[: cLogProperty]\n{\n\tID = \"x\"\n}\n"
                                       "[: cNumberSetting]\n{\n\tValue = 9\n}\n"
                                       "[: cNoSuchClass]\n{\n\tValue = 9\n}\n"
                                       "[: cSettings]\n{\n}\n");
    // The local file repeats Speed with 3, which loses because the main file's setting is already
    // there. Name has no path and so lands in the empty section.
    WriteCrLfFile("Data/Local Settings.ini", "[: cNumberSetting]\n{\n\tStringID = \"Speed\"\n\tEditorHierarchyPath = \"Game/Logic\"\n"
                                             "\tValue = 3\n}\n"
                                             "[: cStringSetting]\n{\n\tStringID = \"Name\"\n\tValue = \"qv\"\n}\n");
    cSetting* before = Store().AddNumberSetting("Game/Logic", "Other", 4.0f, 0, 0);
    ASSERT_NE(before, nullptr);

    Store().Load("Data\\Settings.ini");
    // Speed and Name. The setting added before the load is gone from the store, so Load replaces
    // the contents rather than adding to them.
    EXPECT_EQ(Store().GetCount(), 2);
    EXPECT_EQ(Store().GetNumber("Game/Logic", "Speed"), 1.0f);
    // The level comes from the winning section too; the two later ones for this key give no
    // LocalState at all.
    EXPECT_EQ(Store().FindSetting("Game/Logic", "Speed")->GetLocalState(), kSettingGlobal);
    EXPECT_EQ(Std(Store().GetString("", "name")), "qv");
    EXPECT_EQ(Store().FindSetting("Game/Logic", "Other"), nullptr);
    // Registered too early, but not freed under the caller.
    EXPECT_EQ(Std(before->GetValueText()), "4");
    EXPECT_EQ(Std(Store().GetFileName()), "Data\\Settings.ini");
}

TEST_F(SettingsTest, LoadOfMissingFilesLeavesTheStoreEmptyAndADamagedFileThrows)
{
    Store().AddNumberSetting("A", "B", 1.0f, 0, 0);
    // Missing files are no error, as on a first start. The store is emptied all the same, so A/B
    // does not survive.
    Store().Load("Settings.ini");
    EXPECT_EQ(Store().GetCount(), 0);

    // The magic word of the binary form and nothing after it.
    std::ofstream("Settings.ini", std::ios::binary) << std::string("\xAD\xA5\xFF\xFF", 4);
    // The error has to name the file, so that the user can tell which one is damaged.
    EXPECT_TRUE(QvTest::ThrowsException<cFileException>([&] { Store().Load("Settings.ini"); }, "FileException",
                                                        "Settings.ini", QvTest::TextMatch::Contains));
}
} // namespace

namespace
{
TEST_F(SettingsTest, ADamagedFileCostsNeitherTheOtherFileNorItsOwnBytes)
{
    // The magic word of the binary form and nothing after it, beside a sound local file.
    const std::string damaged("\xAD\xA5\xFF\xFF", 4);
    // Both directions are run because Load reads two files: a failure in either one must not keep
    // the other from being read.
    for (const bool localDamaged : {false, true})
    {
        SCOPED_TRACE(localDamaged ? "local file damaged" : "main file damaged");
        const char* damagedName = localDamaged ? "Local Settings.ini" : "Settings.ini";
        const char* soundName = localDamaged ? "Settings.ini" : "Local Settings.ini";
        std::ofstream(damagedName, std::ios::binary) << damaged;
        WriteCrLfFile(soundName, "[: cNumberSetting]\n{\n\tStringID = \"SizeY\"\n\tEditorHierarchyPath = "
                                 "\"Stub/ScreenSize\"\n\tValue = 700\n}\n");

        // Load still reports the damage, but only after it has taken in what could be read, so a
        // caller that catches the exception can go on with the store. SizeY from the sound file is
        // there.
        EXPECT_TRUE(QvTest::ThrowsException<cFileException>([&] { Store().Load("Settings.ini"); }, "FileException",
                                                            damagedName, QvTest::TextMatch::Contains));
        EXPECT_EQ(Store().GetNumber("Stub/ScreenSize", "SizeY"), 700.0f);
        // A kept file is one that Save must not overwrite. Just the damaged file is marked, which
        // leaves the other one writable.
        EXPECT_EQ(Store().IsKept(cSettings::kGlobalFile), !localDamaged);
        EXPECT_EQ(Store().IsKept(cSettings::kLocalFile), localDamaged);

        // The exit's save writes the sound file and leaves the damaged one as the user has it.
        Store().SetNumber("Stub/ScreenSize", "SizeX", 900.0f, kSettingDeveloper,
                          localDamaged ? kSettingGlobal : kSettingLocal);
        Store().Save("");
        EXPECT_EQ(ReadBytes(damagedName), damaged);
        // The search is for lower case because names are stored that way: "SizeX" is written as
        // "sizex".
        EXPECT_NE(ReadBytes(soundName).find("sizex"), std::string::npos);
        // With both files gone the next Load succeeds and clears the marks. Without that, the
        // second round would begin with the main file still kept.
        fs::remove("Settings.ini");
        fs::remove("Local Settings.ini");
        Store().Load("Settings.ini");
        EXPECT_FALSE(Store().IsKept(cSettings::kGlobalFile));
        EXPECT_FALSE(Store().IsKept(cSettings::kLocalFile));
    }
}

// A number setting that counts its living instances.
class cCountedSetting : public cNumberSetting
{
public:
    // Loading creates objects by class name, so the counter needs a descriptor of its own.
    // Counting in constructor and destructor also catches instances that were made but never
    // filed, which GetCount cannot show.
    QV_DECLARE_DESCRIPTOR(cCountedSetting)
    cCountedSetting() { ++s_Living; }
    ~cCountedSetting() override { --s_Living; }
    static inline int32_t s_Living = 0;
};
QV_DEFINE_DESCRIPTOR(cCountedSetting, cNumberSetting, Creatable)

TEST_F(SettingsTest, ASettingNestedInAnotherSettingsSectionIsFreedAndNotFiled)
{
    ASSERT_NE(cCountedSetting::GetClassDescriptor(), nullptr);
    // Four sections, two of them nested, but just Outer has a name. The last line repeats the
    // nesting in compact form, with an outer setting that is nameless as well.
    WriteCrLfFile("Settings.ini", "[: cCountedSetting]\n{\n\tStringID = \"Outer\"\n\tValue = 1\n"
                                  "\t[: cCountedSetting]\n\t{\n\t\t_RefID = 2\n\t\tValue = 2\n\t}\n}\n"
                                  "[:cCountedSetting]{[:cCountedSetting]{_RefID=9}}");
    Store().Load("Settings.ini");
    EXPECT_EQ(Store().GetNumber("", "Outer"), 1.0f);
    // One setting filed and one alive: the nested ones and the nameless outer one have been freed
    // and not merely left out of the store. Outer still has its own value 1, not the nested 2.
    EXPECT_EQ(Store().GetCount(), 1);
    EXPECT_EQ(cCountedSetting::s_Living, 1);
    // Outer has no path, so the empty section holds it. Deleting the section destroys the setting
    // at once, as the counter shows.
    Store().DeleteSection("");
    EXPECT_EQ(cCountedSetting::s_Living, 0);
}
} // namespace
