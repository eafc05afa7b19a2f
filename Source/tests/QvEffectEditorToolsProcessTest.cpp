// The special-effect editor's bars as a person meets them: "-effect TankExplosion" shows the editor's menu and
// its five tool bars at the frame's top, in order, with their first checks and the two combo boxes closing the
// options bar. The replay effect-editor-tools.txt presses Ctrl+2 (the Move tool: its button takes the check
// from Select) and Ctrl+W (the grid goes off, and its button with it). In a real window a person picks the
// top view from the preview's pop-up menu by its sub-menu.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Source/tests/SampleDataRun.h"

namespace
{
class QvEffectEditorToolsProcess : public SampleDataRun
{
  protected:
    static std::string Desktop(const std::string& output, int32_t frame)
    {
        const size_t at = output.find("Qv: desktop at frame " + std::to_string(frame) + ":\n");
        return at == std::string::npos ? std::string() : output.substr(at);
    }
    static std::string BarOf(const std::string& desktop, const std::string& name)
    {
        const size_t at = desktop.find("  FrameworkWindow \"" + name + "\" id ");
        if (at == std::string::npos)
            return std::string();
        const size_t end = desktop.find("\n  FrameworkWindow", at + 1);
        return desktop.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    }
};
} // namespace

TEST_F(QvEffectEditorToolsProcess, CtrlTwoPicksMoveAndCtrlWTurnsTheGridOffOnTheBars)
{
    // The property window stays closed.
    std::ofstream(Folder() / "gfx" / "Effects" / "EffectEditor.inf", std::ios::binary)
        << "[EffectEditor : cEffectAppMode]\r\n{\r\n\tVisibleEffectProperty = 0\r\n}\r\n";
    const std::string replay = std::string(QV_SOURCE_TESTS) + "/effect-editor-tools.txt";
    std::string output;
    ASSERT_EQ(Run({"-gfx", "null", "-sound", "off", "-effect", "TankExplosion", "-frames", "25", "-input-replay",
                   replay, "-report-desktop"},
                  output),
              0)
        << output;
    const std::string desktop = Desktop(output, 25);
    ASSERT_FALSE(desktop.empty()) << output;
    // The menu's separators and the bars one above the other at the top, the slider at the bottom.
    EXPECT_NE(desktop.find("      [ ] \"&New\" 29506\n      ----\n      [ ] \"&Load...\\tCtrl+L\" 29502\n"),
              std::string::npos)
        << desktop;
    EXPECT_NE(desktop.find("    site top [0,19 788x130]\n      row 0: \"File\"\n      row 1: \"Object tools\"\n"
                           "      row 2: \"Camera tools\"\n      row 3: \"Zoom\"\n      row 4: \"Options\"\n"),
              std::string::npos)
        << desktop;
    struct tBarLines
    {
        const char* bar;
        const char* lines;
    };
    const tBarLines bars[] = {
        {"File", "id 29002 [6,44 81x26]\n    [ ] 29506 \"New\"\n    [ ] 29502 \"Load\"\n    [ ] 29507 \"Save\"\n"},
        {"Object tools", "    [ ] 29407 \"Select\"\n    [x] 29408 \"Move\"\n    [ ] 29409 \"Rotate\"\n    [ ] 29410 \"Scale\"\n"},
        {"Camera tools", "    [ ] 29421 \"Move\"\n    [ ] 29422 \"FOV\"\n    [ ] 29423 \"Zoom\"\n    [ ] 29424 \"Rotate\"\n"},
        {"Zoom", "    [ ] 29414 \"Zoom extents\"\n"},
        {"Options", "    [ ] 29438 \"Lock/Unlock\"\n    [ ] 29439 \"Grid\"\n    [ ] 29430 \"Snap\"\n"
                    "    [x] 29437 \"Auto scroll\"\n    [x] 29517\n    [x] 29522\n    {=} 29201 \"Local\"\n"
                    "    {=} 29202 \"Local\"\n"},
    };
    for (const tBarLines& b : bars)
    {
        SCOPED_TRACE(b.bar);
        const std::string shown = BarOf(desktop, b.bar);
        EXPECT_NE(shown.find(b.lines), std::string::npos) << shown << "\n" << desktop;
    }
    // The boxes' widths: 60 and 90.
    EXPECT_NE(desktop.find("FrameworkWindow \"Local\" id 29201 [154,151 60x20]"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("FrameworkWindow \"Local\" id 29202 [214,151 90x20]"), std::string::npos) << desktop;
}

// A person in a real window picks "&Top" from the view's pop-up: the right-click opens it at the pointer,
// resting on "&View" opens its sub-menu, and the click on "&Top" turns the preview to the top view (2).
// "&Top" carries the Snap button's id: the button stays unchecked.
TEST_F(QvEffectEditorToolsProcess, InARealWindowTopFromTheViewsSubMenuTurnsThePreview)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    std::ofstream(Folder() / "gfx" / "Effects" / "EffectEditor.inf", std::ios::binary)
        << "[EffectEditor : cEffectAppMode]\r\n{\r\n\tVisibleEffectProperty = 0\r\n}\r\n";
    const std::string output = RunUnderXvfb("effect-view-menu-under-xvfb.sh");
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    const size_t popup = output.find("Qv: opened: pop-up menu: \"&View\" at ");
    ASSERT_NE(popup, std::string::npos) << output;
    const size_t submenu = output.find("Qv: opened: sub-menu \"&View\": \"&Left\" at ", popup);
    ASSERT_NE(submenu, std::string::npos) << output;
    const size_t click = output.find("Qv: input: button 1 down at ", submenu);
    ASSERT_NE(click, std::string::npos) << output;
    // The top view came by the click, not before it.
    EXPECT_EQ(output.find("Qv: editor: view 2\n"), output.find("Qv: editor: view 2\n", click)) << output;
    EXPECT_NE(output.find("Qv: editor: view 2\n", click), std::string::npos) << output;
    const size_t desktop = output.find("Qv: desktop at the close request:\n");
    ASSERT_NE(desktop, std::string::npos) << output;
    EXPECT_NE(BarOf(output.substr(desktop), "Options").find("    [ ] 29430 \"Snap\"\n"), std::string::npos) << output;
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}
