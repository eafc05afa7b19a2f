/*
 * Checks who answers when code asks for a message box, file, folder, colour or menu choice. With
 * no other host in place each request gets a headless default at once: a box its default button, a
 * chooser a cancel. A ScriptedModalHost takes over for as long as it lives and answers from a
 * queue of expectations, in order. Requests that do not match, and expectations still queued at
 * its end, are reported as failures.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Ui/ModalHost.h"

using namespace Platform;

TEST(ModalHost, HeadlessAnswersEveryRequestWithItsDefault)
{
    struct Case
    {
        uint32_t style;
        int32_t answer;
    };
    // The style names both the buttons and which of them is the default. Yes/No gives Yes, the
    // first, unless the second is made the default, which gives No. An unknown set of buttons is
    // answered as a plain OK box.
    const Case boxes[] = {
        {kBoxOk | kBoxIconError, kAnswerOk},
        {kBoxOkCancel, kAnswerOk},
        {kBoxYesNo | kBoxIconQuestion, kAnswerYes},
        {kBoxYesNo | kBoxDefaultButton2, kAnswerNo},
        {kBoxYesNoCancel | kBoxDefaultButton3, kAnswerCancel},
        {kBoxAbortRetryIgnore | kBoxDefaultButton2, kAnswerRetry},
        {kBoxRetryCancel, kAnswerRetry},
        {0x000F, kAnswerOk}, // buttons the host does not know
    };
    // The headless host writes the box to the error stream, which is captured here to be read back
    // below.
    testing::internal::CaptureStderr();
    for (const Case& c : boxes)
        EXPECT_EQ(ShowMessageBox(kNoWindow, "Text", "Caption", c.style), c.answer) << c.style;
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("[Caption] Text\n"), std::string::npos) << "a person running headless sees the box";

    std::string path = "level.lvl";
    EXPECT_FALSE(ChooseFile(false, kNoWindow, "Open", "All Files (*.*)|*.*||", "lvl", path));
    EXPECT_EQ(path, "level.lvl") << "a cancelled dialog changes nothing";
    std::string folder = "data\\";
    EXPECT_FALSE(ChooseFolder(kNoWindow, "Select Folder", folder));
    uint32_t colour = 0x00123456;
    EXPECT_FALSE(ChooseColour(kNoWindow, colour));
    EXPECT_EQ(colour, 0x00123456u);
    EXPECT_EQ(RunMenuLoop(kNoWindow), 0);
}

TEST(ModalHost, ScriptedHostAnswersExpectedRequestsInOrder)
{
    ScriptedModalHost host;
    // Queued in the order of the calls that follow; each call uses up one expectation.
    host.ExpectMessageBox("Are you sure you want to quit?", "Qv", kAnswerNo);
    host.Expect({ModalKind::Folder, "Select Folder", "", std::nullopt, {kAnswerOk, "textures\\", 0}});
    host.Expect({ModalKind::Colour, "", "", std::nullopt, {kAnswerOk, "", 0xFF00FF00u}});
    host.Expect({ModalKind::SaveFile, "Save", "", std::nullopt, {kAnswerOk, "out.lvl", 0}});

    EXPECT_EQ(ShowMessageBox(7, "Are you sure you want to quit?", "Qv", kBoxYesNo), kAnswerNo);
    std::string folder;
    EXPECT_TRUE(ChooseFolder(kNoWindow, "Select Folder", folder));
    EXPECT_EQ(folder, "textures\\");
    uint32_t colour = 0;
    EXPECT_TRUE(ChooseColour(kNoWindow, colour));
    // The scripted answer has its top byte set, 0xFF00FF00, and the caller gets 0x0000FF00.
    EXPECT_EQ(colour, 0x0000FF00u) << "colours have no fourth byte";
    std::string path = "in.lvl";
    EXPECT_TRUE(ChooseFile(true, kNoWindow, "Save", "", "lvl", path));
    EXPECT_EQ(path, "out.lvl");
    EXPECT_TRUE(host.GetFailures().empty());
    ASSERT_EQ(host.GetRequests().size(), 4u);
    EXPECT_EQ(host.GetRequests()[0].owner, 7u);
    // The request keeps the path as it was before the call, although the caller's string now holds
    // the answer.
    EXPECT_EQ(host.GetRequests()[3].initialPath, "in.lvl");
}

TEST(ModalHost, ScriptedHostReportsUnexpectedMismatchedAndUnmetRequests)
{
    // Declared outside the block, since the host still reports into it while being destroyed.
    std::vector<std::string> reported;
    {
        ScriptedModalHost host;
        host.onFailure = [&reported](const std::string& text) { reported.push_back(text); };
        // Unexpected: reported, and answered as a headless run would.
        EXPECT_EQ(ShowMessageBox(kNoWindow, "Surprise", "Error!", kBoxYesNo), kAnswerYes);
        // The wrong text, then the wrong style.
        host.ExpectMessageBox("Expected", "Error!", kAnswerNo);
        // On a mismatch the scripted No is not used: the caller gets the default of its own box,
        // OK.
        EXPECT_EQ(ShowMessageBox(kNoWindow, "Other", "Error!", kBoxOk), kAnswerOk);
        // A style given here must match as well; std::nullopt, as used elsewhere, leaves it
        // unchecked.
        host.Expect({ModalKind::MessageBox, "Styled", "", kBoxOk, {kAnswerOk, {}, 0}});
        ShowMessageBox(kNoWindow, "Styled", "", kBoxYesNo);
        // Never requested: reported when the host goes.
        host.ExpectMessageBox("Left over", "", kAnswerOk);
        // The two mismatched expectations were used up all the same, leaving just the last one.
        EXPECT_EQ(host.GetPendingCount(), 1u);
        EXPECT_EQ(&GetModalHost(), &host);
    }
    // One each for the surprise, the wrong text, the wrong style and the box that was not
    // requested.
    ASSERT_EQ(reported.size(), 4u);
    EXPECT_NE(reported[0].find("unexpected message box \"Surprise\""), std::string::npos) << reported[0];
    EXPECT_NE(reported[1].find("got message box \"Other\""), std::string::npos) << reported[1];
    EXPECT_NE(reported[2].find("style"), std::string::npos) << reported[2];
    EXPECT_NE(reported[3].find("\"Left over\" was never requested"), std::string::npos) << reported[3];
    EXPECT_NE(&GetModalHost(), nullptr);
}
