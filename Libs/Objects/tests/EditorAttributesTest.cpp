// The editor attributes' edits: a file or folder chosen inside the working folder is kept relative to it
// and lower case, one outside it only after a Yes (a No reopens the file dialog but ends a folder edit),
// the colour dialog keeps the alpha byte, a name set is chosen among its provider's names, and every
// cancel leaves the value alone. The dialogs are a scripted seam; the settings are the sample objects.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Setting.h"

namespace
{
// Copies by the stated length instead of stopping at a terminator, so a zero byte inside the text
// would still show in a comparison.
std::string Std(const cString& text)
{
    return std::string(text.GetText(), size_t(text.GetLength()));
}

// Hands out the queued answers in order; an empty queue cancels.
class cScriptedDialogs : public cEditorDialogsSeam
{
public:
    // Installs itself while being built and keeps the seam it displaced. m_Previous is declared
    // last, so the queues and colour fields exist already when SetEditorDialogs receives this
    // object. Two of these may nest only if the inner one goes first, because each puts back what
    // it found.
    cScriptedDialogs() : m_Previous(SetEditorDialogs(this)) {}
    ~cScriptedDialogs() override { SetEditorDialogs(m_Previous); }

    bool ChooseFile(const cString& filter, const cString& extension, cString& path) override
    {
        calls.push_back("file " + Std(filter) + " " + Std(extension));
        return Next(path);
    }
    bool ChooseFolder(const cString& title, cString& path) override
    {
        calls.push_back("folder " + Std(title));
        return Next(path);
    }
    bool ChooseColor(uint32_t& rgb) override
    {
        // Taken before the answer overwrites rgb, so a test can check the colour the dialog was
        // opened with, on a cancel too.
        shownColor = rgb;
        calls.push_back("colour");
        if (!colorOk)
            return false;
        rgb = chosenColor;
        return true;
    }
    bool AskYesNo(const cString& text, const cString& caption) override
    {
        calls.push_back("ask " + Std(caption) + ": " + Std(text));
        const bool yes = !yes_answers.empty() && yes_answers.front();
        if (!yes_answers.empty())
            yes_answers.pop_front();
        return yes;
    }
    bool EditNameSet(const cString& offered, const cString& chosen, cString& result) override
    {
        // Takes its answer from the same queue as the file and folder dialogs, so the answers must
        // be queued in the order of the calls, whichever dialog makes them.
        calls.push_back("names " + Std(offered) + " / " + Std(chosen));
        return Next(result);
    }

    std::deque<std::string> paths; // "" cancels
    std::deque<bool> yes_answers;
    std::vector<std::string> calls;
    uint32_t shownColor = 0;
    uint32_t chosenColor = 0;
    bool colorOk = true;

private:
    // On a cancel value stays as the caller passed it, and only the return value tells.
    bool Next(cString& value)
    {
        if (paths.empty() || paths.front().empty())
        {
            // An empty string is a queued cancel and is used up, so the next call gets the answer
            // after it: with "x", "" the second call cancels and the third finds the queue empty.
            if (!paths.empty())
                paths.pop_front();
            return false;
        }
        value = cString(paths.front().c_str());
        paths.pop_front();
        return true;
    }
    cEditorDialogsSeam* m_Previous;
};

// A setting of that class with its "Value" property and the editor attribute on it.
struct tSample
{
    // className must be a registered class that can be created and has a "Value" property, because
    // each result is used at once. The fields are built in the order they are declared, object,
    // value, editor, and each needs the one before it. editor is null when the attribute is of
    // another class, which the tests assert first.
    explicit tSample(const char* className)
        : object(cClassRegistry::FindClass(className)->CreateInstance()),
          value(object->GetDescriptor()->FindProperty("Value")),
          editor(dynamic_cast<cEditorAttribute*>(value->GetAttribute(kAttributeEditor)))
    {
    }
    ~tSample() { object->Destroy(); }
    // A copy would call Destroy() on the same object a second time.
    tSample(const tSample&) = delete;
    tSample& operator=(const tSample&) = delete;

    cObject* object;
    const cProperty* value;
    cEditorAttribute* editor;
};

// The working folder in the rule's form: lower case, "\" separators, closed with "\".
std::string FoldedWorkingFolder()
{
    std::string folder = Std(GetEditorWorkingFolder());
    for (char& c : folder)
        c = c == '/' ? '\\' : (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    return folder;
}

// A path counts as inside when its folded form begins with the closed folder and goes on after it.
// "/work/gamedata/a.tga" fails because "\work\game\" ends in a separator, and "/work/game/" fails
// because nothing follows. Dot steps are resolved before the comparison:
// "/work/game/../other/a.tga" is judged as "\work\other\a.tga".
TEST(EditorRelativePath, APathIsRelativeOnlyWhenLongerThanTheFolderAndBeginningWithIt)
{
    const struct
    {
        const char* name;
        const char* folder;
        const char* path;
        bool inside;
        const char* value; // relative when inside, else the whole path
    } cases[] = {
        {"below, capitals folded", "/Work/Game", "/Work/Game/Models/Tank.BMOD", true, "models\\tank.bmod"},
        {"separators of either kind", "C:\\Game\\", "c:/GAME/gfx\\Sky.tga", true, "gfx\\sky.tga"},
        {"the folder itself is not below it", "/work/game", "/work/game/", false, "\\work\\game\\"},
        {"a sibling sharing the prefix", "/work/game", "/work/gamedata/a.tga", false, "\\work\\gamedata\\a.tga"},
        {"another drive", "C:\\Game", "D:\\Maps\\A.tga", false, "d:\\maps\\a.tga"},
        {"climbing out by ..", "/work/game", "/work/game/../other/a.tga", false, "\\work\\other\\a.tga"},
        {"a step back inside", "/work/game", "/work/game/models/../gfx/./a.tga", true, "gfx\\a.tga"},
        {"a relative path is inside", "/work/game", "Models/a.tga", true, "models\\a.tga"},
        {"above the root stays at the root", "/work", "/../../work/a.tga", true, "a.tga"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cString relative;
        cString whole;
        EXPECT_EQ(MakeEditorRelativePath(c.folder, c.path, relative, whole), c.inside);
        // Which output counts depends on the row: relative when the path is inside, whole when
        // not. The other one is not checked.
        EXPECT_EQ(Std(c.inside ? relative : whole), c.value);
    }
}

// A No to the question shows the file dialog again, but ends a folder edit.
TEST(EditorAttributes, AFileOrFolderOutsideTheWorkingFolderIsKeptOnlyAfterYes)
{
    // Left in its own case and separators, so the inside rows also show that both sides are folded
    // before they are compared.
    const std::string here = Std(GetEditorWorkingFolder());
    const std::string aboutFile = std::string("ask Error: ") + kEditorRelativeFileText;
    const std::string aboutDir = std::string("ask Error: ") + kEditorRelativeDirText;
    const std::string dialog = "file All Files (*.*)|*.*|| *";
    const std::string browser = "folder Select Folder";
    const char* file = "cStringSettingFile";
    const char* dir = "cStringSettingDir";
    const struct
    {
        const char* name;
        const char* className;
        std::vector<std::string> paths; // "" cancels
        std::vector<bool> answers;
        std::string value; // "old" when unchanged
        // The whole sequence is compared, so a row fails on a dialog too many or too few even when
        // the value is right.
        std::vector<std::string> calls;
    } cases[] = {
        {"file inside: relative, lower case", file, {here + "/Models/Tank.BMOD"}, {}, "models\\tank.bmod", {dialog}},
        {"file outside, Yes: the whole lower-case path", file, {"/Elsewhere/Tank.bmod"}, {true},
         "\\elsewhere\\tank.bmod", {dialog, aboutFile}},
        {"file outside, No, then inside", file, {"/Elsewhere/Tank.bmod", here + "/a.tga"}, {false}, "a.tga",
         {dialog, aboutFile, dialog}},
        {"file outside, No, then cancel", file, {"/Elsewhere/Tank.bmod", ""}, {false}, "old", {dialog, aboutFile, dialog}},
        {"file dialog cancelled", file, {""}, {}, "old", {dialog}},
        {"folder below", dir, {here + "/GameLogic/Setups"}, {}, "gamelogic\\setups\\", {browser}},
        {"folder below, closed already", dir, {here + "/Scripts/"}, {}, "scripts\\", {browser}},
        {"the working folder, Yes", dir, {here}, {true}, FoldedWorkingFolder(), {browser, aboutDir}},
        {"the working folder, No: no second browser", dir, {here}, {false}, "old", {browser, aboutDir}},
        {"folder outside, Yes", dir, {"/Other/Place"}, {true}, "\\other\\place\\", {browser, aboutDir}},
        {"browser cancelled", dir, {""}, {}, "old", {browser}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        tSample sample(c.className);
        ASSERT_NE(sample.editor, nullptr);
        sample.value->SetString(sample.object, "old");
        cScriptedDialogs dialogs;
        dialogs.paths.assign(c.paths.begin(), c.paths.end());
        dialogs.yes_answers.assign(c.answers.begin(), c.answers.end());
        // "old" is both the starting value and the mark for no change, so Edit must return true
        // exactly in the rows whose value differs from it.
        EXPECT_EQ(sample.editor->Edit(sample.object, sample.value), c.value != "old");
        EXPECT_EQ(Std(sample.value->GetString(sample.object)), c.value);
        EXPECT_EQ(dialogs.calls, c.calls);
    }
}

// Edit joins the old top byte with the chosen lower three: 0x80112233 opens the dialog with
// 0x00112233, and the choice 0x00AABBCC gives 0x80AABBCC. In the third row the choice's own top
// byte 0x7F is dropped and the old 0x00 stays.
TEST(EditorAttributes, TheColourDialogIsPresetWithTheColourAndKeepsItsAlpha)
{
    const struct
    {
        const char* name;
        uint32_t old;
        bool ok;
        uint32_t chosen;
        uint32_t value;
    } cases[] = {
        {"alpha kept", 0x80112233u, true, 0x00AABBCCu, 0x80AABBCCu},
        {"opaque stays opaque", 0xFF000000u, true, 0x00010203u, 0xFF010203u},
        {"clear stays clear, a stray top byte ignored", 0x00FFFFFFu, true, 0x7F102030u, 0x00102030u},
        {"cancel", 0x80112233u, false, 0x00AABBCCu, 0x80112233u},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        tSample sample("cColorSetting");
        ASSERT_NE(sample.editor, nullptr);
        sample.value->SetColor(sample.object, c.old);
        cScriptedDialogs dialogs;
        dialogs.colorOk = c.ok;
        dialogs.chosenColor = c.chosen;
        EXPECT_EQ(sample.editor->Edit(sample.object, sample.value), c.ok);
        EXPECT_EQ(dialogs.shownColor, c.old & 0x00FFFFFFu);
        EXPECT_EQ(sample.value->GetColor(sample.object), c.value);
    }
}

// No cScriptedDialogs exists here, and each earlier one put back the seam it had displaced, so
// Edit meets the seam in force without any script and has to report no choice.
TEST(EditorAttributes, WithoutTheEditorsDialogsNothingIsChosen)
{
    for (const char* className : {"cStringSettingFile", "cStringSettingDir", "cColorSetting"})
    {
        SCOPED_TRACE(className);
        tSample sample(className);
        ASSERT_NE(sample.editor, nullptr);
        const cString before = sample.value->GetString(sample.object);
        EXPECT_FALSE(sample.editor->Edit(sample.object, sample.value));
        EXPECT_EQ(sample.value->GetString(sample.object), before);
        EXPECT_FALSE(sample.editor->Edit(nullptr, sample.value));
    }
}

// Offers the names it is given; counts the providers alive.
class cCountedNames : public cNameListProvider
{
public:
    // Holds a reference to the caller's counter, which must outlive the provider because the
    // destructor still writes to it.
    explicit cCountedNames(int32_t& alive) : m_Alive(alive) { ++m_Alive; }
    ~cCountedNames() override { --m_Alive; }
    void Fill(cObject*) override
    {
        ++fills;
        // Emptied first, so a second Fill gives the same three names and not six.
        m_Names.SetCount(0);
        for (const char* name : {"Tank", "Hero", "Recon"})
            m_Names.Add(cString(name));
    }
    int32_t fills = 0;

private:
    int32_t& m_Alive;
};

// Both attributes edit one setting in turn, so the second dialog is shown "Tank|Recon", the value
// the first one stored. With kept and the owned provider alive is 2, and after the block only kept
// is left, 1.
TEST(EditorAttributes, ANameSetIsChosenAmongTheProvidersNamesAndTheProviderGoesWithItsOwner)
{
    int32_t alive = 0;
    cCountedNames kept(alive);
    {
        tSample sample("cStringSetting");
        sample.value->SetString(sample.object, "Hero");
        cNameSetAttribute owning(new cCountedNames(alive));
        cNameSetAttribute borrowing(&kept, true);
        EXPECT_EQ(alive, 2);
        cScriptedDialogs dialogs;
        dialogs.paths = {"Tank|Recon", ""};
        EXPECT_TRUE(owning.Edit(sample.object, sample.value));
        EXPECT_EQ(Std(sample.value->GetString(sample.object)), "Tank|Recon");
        EXPECT_FALSE(borrowing.Edit(sample.object, sample.value));
        EXPECT_EQ(Std(sample.value->GetString(sample.object)), "Tank|Recon");
        EXPECT_EQ(dialogs.calls,
                  (std::vector<std::string>{"names Tank|Hero|Recon / Hero", "names Tank|Hero|Recon / Tank|Recon"}));
        // Only borrowing asks kept, once, and does so even though its dialog is then cancelled.
        EXPECT_EQ(kept.fills, 1);
    }
    EXPECT_EQ(alive, 1) << "the owned provider goes, the borrowed one stays";
}
} // namespace
