// The message-dump window as a person uses it: each show lists the "Entities" group's members once and
// resets the choices; a class button takes the picker's confirmed class and keeps its caption when the
// picker is cancelled; the "Go!" buttons switch nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Libs/Editor/Controls/ClassSelectDialog.h"
#include "Libs/Editor/Windows/MessageDumpDialog.h"
#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/UiDriver.h"

namespace EditorTest
{
namespace
{
// Drives a message-dump window over three named entities in the "Entities" group and compares its
// sender list and captions with what was chosen. The entities join the group before the window is
// created, and the list is filled at each show. Class choices pass through a modal picker, for
// which the test installs a runner that types or cancels in place of a person. The runner is
// shared state, so it is taken out again after use.
class MessageDumpDialogTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        ASSERT_TRUE(frame.CreateFrame("Editor", Platform::kStyleVisible, {0, 0, 1024, 768}));
        // The names are added out of alphabetical order, so the sorted list expected later can't
        // come from the order of adding.
        for (const char* name : {"tank", "Apc", "bunker"})
        {
            auto* entity = new cEntity();
            entity->SetName(cString(name));
            // The group doesn't keep the entity alive: the fixture's own reference does, and
            // releasing it is enough for the name to leave the list at the next show.
            cObjectGroups::GetInstance()->Add(cString("Entities"), entity);
            entities.push_back(entity);
        }
        ASSERT_TRUE(dialog.Create(frame.GetHandle()));
    }
    void TearDown() override
    {
        // A runner holds references to locals of the test that set it, so none may be left behind
        // when that test ends early.
        SetModalDialogRunner(nullptr);
        // The window goes before the entities it lists and before the frame it was created on.
        dialog.DestroyWindow();
        for (cEntity* entity : entities)
            entity->Release();
        frame.DestroyWindow();
        EngineFixture::TearDown();
    }
    std::vector<std::string> Senders()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < dialog.GetSenders().GetCount(); ++i)
            names.push_back(dialog.GetSenders().GetLBText(i));
        return names;
    }
    void Press(Platform::WindowId window)
    {
        Platform::UiDriver driver;
        driver.Click(window, {3, 3});
        // Handles what the click has queued, so a picker opened by the button has run and closed
        // before Press returns.
        driver.Pump();
    }

    Platform::FrameWindow frame;
    std::vector<cEntity*> entities;
    cMessageDumpDialog dialog;
};

TEST_F(MessageDumpDialogTest, EachShowListsEveryEntityOnceAndResetsTheChoices)
{
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_EQ(dialog.GetWindowText(), "Dump Messages");
    // The placeholder comes first, then the names in alphabetical order.
    const std::vector<std::string> listed = {"-=Choose!=-", "Apc", "bunker", "tank"};
    // The second pass is the real check: a list that was added to would show each name twice, and
    // choices left from the first pass would still stand.
    for (int32_t show = 0; show < 2; ++show)
    {
        dialog.ShowWindow(Platform::kShowNormal);
        EXPECT_EQ(Senders(), listed) << "show " << show;
        EXPECT_EQ(dialog.GetSenders().GetWindowText(), kMessageDumpChoose) << "show " << show;
        EXPECT_EQ(dialog.GetSenderClass().GetWindowText(), kMessageDumpChoose) << "show " << show;
        EXPECT_EQ(dialog.GetTypeClass().GetWindowText(), kMessageDumpChoose) << "show " << show;
        EXPECT_EQ(dialog.GetType().GetWindowText(), "") << "show " << show;
        // What the person chose before the window was closed.
        dialog.GetSenders().SetCurSel(2);
        dialog.GetSenderClass().SetWindowText("cEntity");
        dialog.GetTypeClass().SetWindowText("cRoutedMessage");
        dialog.GetType().SetText("12");
        dialog.ShowWindow(Platform::kShowHide);
    }
    // The type box takes only digits from a person's typing.
    dialog.ShowWindow(Platform::kShowNormal);
    Platform::UiDriver driver;
    // The click puts the focus in the box, which the show has just emptied, so the text read back
    // is only what is typed here. The letter, dash, blank and point are dropped and 1, 2, 3 and 4
    // remain.
    driver.Click(dialog.GetType().GetHandle(), {3, 3});
    driver.Type("1a2-3 .4");
    EXPECT_EQ(dialog.GetType().GetWindowText(), "1234");
    dialog.ShowWindow(Platform::kShowHide);
    // An entity that has gone is listed no more.
    entities.back()->Release();
    // Taken out of the vector as well, or TearDown would release it a second time.
    entities.pop_back();
    dialog.ShowWindow(Platform::kShowNormal);
    EXPECT_EQ(Senders(), (std::vector<std::string>{"-=Choose!=-", "Apc", "tank"}));
}

TEST_F(MessageDumpDialogTest, AClassButtonTakesTheConfirmedClassAndKeepsItsCaptionOnCancel)
{
    dialog.ShowWindow(Platform::kShowNormal);
    struct Case
    {
        int32_t button;
        const char* typed; // into the picker's search field; null cancels
        const char* sender;
        const char* type;
    };
    // The rows build on each other, and each gives both captions after its step. The first cancel
    // must leave the placeholders, the later ones must leave the classes already chosen, and a
    // choice for one button must not touch the other.
    const Case cases[] = {
        {kMessageDumpSenderClassId, nullptr, kMessageDumpChoose, kMessageDumpChoose},
        {kMessageDumpSenderClassId, "cLogProperty", "cLogProperty", kMessageDumpChoose},
        {kMessageDumpTypeClassId, "cSelectorItem", "cLogProperty", "cSelectorItem"},
        {kMessageDumpSenderClassId, nullptr, "cLogProperty", "cSelectorItem"},
        {kMessageDumpTypeClassId, nullptr, "cLogProperty", "cSelectorItem"},
    };
    for (const Case& c : cases)
    {
        std::string caption;
        int32_t runs = 0;
        // Runs in place of the picker's modal loop, so the input has to be given in here: the
        // button's click doesn't return until this function does.
        SetModalDialogRunner([&](cModalDialog& picker) {
            ++runs;
            caption = picker.GetWindowText();
            Platform::UiDriver driver;
            driver.Pump();
            // Leaves by Escape with nothing typed, so the picker closes without a confirmed class.
            if (c.typed == nullptr)
            {
                driver.Key(Platform::kVirtualKeyEscape);
                return;
            }
            driver.Click(picker.GetDialogItem(cClassSelectDialog::kSearchId), {3, 3});
            driver.Type(c.typed);
            // Confirms the class found by the typed name.
            driver.Key(0x0D);
        });
        Press(c.button == kMessageDumpSenderClassId ? dialog.GetSenderClass().GetHandle()
                                                    : dialog.GetTypeClass().GetHandle());
        // The function refers to caption and runs, which end with this pass of the loop.
        SetModalDialogRunner(nullptr);
        // On the cancelled rows the captions don't change, so without this count they would pass
        // even if no picker had opened.
        EXPECT_EQ(runs, 1) << (&c - cases);
        EXPECT_EQ(caption, "Select a class");
        EXPECT_EQ(dialog.GetSenderClass().GetWindowText(), c.sender) << (&c - cases);
        EXPECT_EQ(dialog.GetTypeClass().GetWindowText(), c.type) << (&c - cases);
    }
    // The "Go!" buttons have no dump to switch: nothing in the window moves.
    for (const int32_t go : {kMessageDumpGoSenderId, kMessageDumpGoSenderClassId, kMessageDumpGoTypeClassId,
                             kMessageDumpGoTypeId, kMessageDumpOffId})
        Press(dialog.GetDialogItem(go));
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_EQ(dialog.GetSenderClass().GetWindowText(), "cLogProperty");
    // The placeholder and the three entities.
    EXPECT_EQ(Senders().size(), 4u);
}
} // namespace
} // namespace EditorTest
