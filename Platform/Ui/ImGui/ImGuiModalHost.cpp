/*
 * Answers the program's modal requests by drawing each as an ImGui window, or letting a desktop
 * dialog run, in nested frames until a person has chosen. Answer makes the view for the request's
 * kind, and RunView pushes it on the front end, runs frames until the view sets answered, pops it
 * and hands back its answer. Draw runs inside ImGui's frame and may only note a wish that needs
 * another modal request; AfterFrame carries it out, which stacks a further view on top. When
 * nobody can answer, or the nested run ends early, GetDefaultAnswer decides. The views keep a
 * reference to the request, which must live until RunView returns.
 */
#include "Platform/Ui/ImGui/ImGuiModalHost.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Platform/System/FileSystem.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/ImGui/ImGuiFrontEnd.h"
#include "Platform/Ui/Menu.h"
#include "Platform/Ui/Resources.h"

namespace Platform
{
namespace
{
// No moving or resizing by hand: the size follows the contents, and the place is set again each
// frame.
constexpr ImGuiWindowFlags kModalWindowFlags = ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse |
                                               ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                               ImGuiWindowFlags_AlwaysAutoResize;
constexpr ImGuiWindowFlags kMenuWindowFlags = kModalWindowFlags | ImGuiWindowFlags_NoTitleBar;
// Includes the closing zero, so a longer path is cut to 1023 characters.
constexpr size_t kModalPathLimit = 1024;

// The rectangle of the ImGui item submitted last, with fractions dropped, so it has to be asked
// for before another item is submitted.
UiRect LastItemRect()
{
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return {int32_t(min.x), int32_t(min.y), int32_t(max.x), int32_t(max.y)};
}

// Records the item just submitted under its path name; call it straight after the ImGui call it
// describes. All six fields are written, and the clip is simply the item's own rectangle.
void NoteItem(ImGuiFrontEnd& frontEnd, std::string_view path, std::string_view text, bool enabled = true, int32_t check = 0)
{
    ImGuiDrawnItem& item = frontEnd.AddDrawnItem();
    item.path.assign(path);
    item.text.assign(text);
    item.rect = LastItemRect();
    item.clip = item.rect;
    item.enabled = enabled;
    item.check = check;
}

// The second 0.5 pair is the pivot: on an 800 by 600 picture the window's middle, not its corner,
// goes to 400,300. Set each frame, it stays centred as the window's size changes.
void PlaceCentred()
{
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(size.x * 0.5f, size.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
}

// False asks ImGui for no key repeat, so a key held down counts once and can't run on through
// several boxes. Views under the top one see no keys.
bool KeyPressed(int32_t key, bool top)
{
    return top && ImGui::IsKeyPressed(key, false);
}

// A message box with the buttons its style asks for. The first choice made, by button or key, is
// the answer.
class ImGuiMessageBoxView final : public ImGuiModalView
{
  public:
    explicit ImGuiMessageBoxView(const ModalRequest& request) : m_Request(request)
    {
        // The low four bits of the style name the set of buttons; the other bits do not matter
        // here. A value without a case of its own gets a lone OK.
        switch (request.style & 0xF)
        {
        case kBoxOkCancel:
            m_Buttons = {{"OK", kAnswerOk}, {"Cancel", kAnswerCancel}};
            break;
        case kBoxAbortRetryIgnore:
            m_Buttons = {{"Abort", kAnswerAbort}, {"Retry", kAnswerRetry}, {"Ignore", kAnswerIgnore}};
            break;
        case kBoxYesNoCancel:
            m_Buttons = {{"Yes", kAnswerYes}, {"No", kAnswerNo}, {"Cancel", kAnswerCancel}};
            break;
        case kBoxYesNo:
            m_Buttons = {{"Yes", kAnswerYes}, {"No", kAnswerNo}};
            break;
        case kBoxRetryCancel:
            m_Buttons = {{"Retry", kAnswerRetry}, {"Cancel", kAnswerCancel}};
            break;
        default:
            m_Buttons = {{"OK", kAnswerOk}};
            break;
        }
        // Return gives the same answer the request would get with nobody there. If that is
        // kAnswerNo in a Yes/No box, m_Default becomes 1; if no button has that answer, the first
        // one stays the default.
        const int32_t defaultAnswer = GetDefaultAnswer(request).result;
        for (size_t i = 0; i < m_Buttons.size(); ++i)
            if (m_Buttons[i].second == defaultAnswer)
                m_Default = i;
    }

    void Draw(ImGuiFrontEnd& frontEnd, bool top) override
    {
        PlaceCentred();
        if (top)
            ImGui::SetNextWindowFocus();
        // ImGui takes a window's identity from the part starting at ### and shows only what stands
        // before it. Caption "Save" with serial 7 gives "Save###MessageBox7": the title reads
        // Save, and two boxes with the same caption stay separate windows.
        const std::string title = (m_Request.caption.empty() ? std::string("Message") : m_Request.caption) +
                                  "###MessageBox" + std::to_string(serial);
        ImGui::Begin(title.c_str(), nullptr, kModalWindowFlags);
        ImGui::TextUnformatted(m_Request.text.c_str());
        NoteItem(frontEnd, "MessageBox/Text", m_Request.text);
        ImGui::Spacing();
        for (size_t i = 0; i < m_Buttons.size(); ++i)
        {
            if (i > 0)
                ImGui::SameLine();
            const bool chosen = ImGui::Button(m_Buttons[i].first, ImVec2(72, 0));
            // The button's label doubles as the last part of its path, as in "MessageBox/Cancel".
            NoteItem(frontEnd, std::string("MessageBox/") + m_Buttons[i].first, m_Buttons[i].first);
            if (chosen)
                Choose(m_Buttons[i].second);
        }
        ImGui::End();
        // Read after the buttons, so a click in the same frame wins, as Choose keeps the first
        // answer. Escape does nothing in a Yes/No box, which has neither a cancel nor a single
        // button.
        if (KeyPressed(0x0D, top))
            Choose(m_Buttons[m_Default].second);
        else if (KeyPressed(0x1B, top))
        {
            // Escape answers the box's cancel, or its one button.
            for (const auto& button : m_Buttons)
                if (button.second == kAnswerCancel || m_Buttons.size() == 1)
                    Choose(button.second);
        }
    }

    // Means something only once answered is set; RunView reads it then.
    ModalAnswer answer;

  private:
    void Choose(int32_t result)
    {
        if (answered)
            return;
        answer.result = result;
        answered = true;
    }

    const ModalRequest& m_Request;
    // The labels are string literals, so keeping bare pointers to them is enough.
    std::vector<std::pair<const char*, int32_t>> m_Buttons;
    // An index into m_Buttons.
    size_t m_Default = 0;
};

// Open, save and folder dialogs: a name, the folder's entries to pick from, OK and Cancel. Saving over a
// file that exists asks first, in a box over the dialog.
class ImGuiFileView final : public ImGuiModalView
{
  public:
    explicit ImGuiFileView(const ModalRequest& request) : m_Request(request)
    {
        // Cut to the buffer's size if the path is longer.
        std::snprintf(m_Path, sizeof m_Path, "%s", request.initialPath.c_str());
        // The filter is read as label, bar, patterns, and of these only the first pattern is used:
        // "Maps|*.map;*.bak|All|*.*" gives "*.map*.bak" between its bars with a semicolon, and
        // cutting at that semicolon leaves "*.map".
        if (const size_t bar = request.filter.find('|'); bar != std::string::npos)
        {
            const size_t end = request.filter.find('|', bar + 1);
            m_Pattern = request.filter.substr(bar + 1, end == std::string::npos ? std::string::npos : end - bar - 1);
            if (const size_t semicolon = m_Pattern.find(';'); semicolon != std::string::npos)
                m_Pattern.resize(semicolon);
        }
        if (m_Pattern.empty())
            m_Pattern = "*.*";
        // The folder above the list, the name alone in the field, as a person reads them.
        const std::string path = m_Path;
        const size_t slash = path.find_last_of("/\\");
        if (request.kind != ModalKind::Folder)
        {
            // "maps/city.map" becomes folder "maps" and name "city.map"; a name without a slash
            // leaves the folder empty. A folder dialog keeps the whole path in both places.
            m_Folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
            // Reads from the copy in path, as the text can't be formatted into m_Path from m_Path
            // itself.
            std::snprintf(m_Path, sizeof m_Path, "%s", slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1);
        }
        else
            m_Folder = path;
        // The directory is read when the folder changes, not in every frame.
        List();
    }

    void Draw(ImGuiFrontEnd& frontEnd, bool top) override
    {
        PlaceCentred();
        if (top)
            ImGui::SetNextWindowFocus();
        const char* fallback = m_Request.kind == ModalKind::SaveFile ? "Save As" : m_Request.kind == ModalKind::Folder ? "Browse for Folder" : "Open";
        const std::string title = (m_Request.text.empty() ? std::string(fallback) : m_Request.text) + "###FileDialog" +
                                  std::to_string(serial);
        ImGui::Begin(title.c_str(), nullptr, kModalWindowFlags);
        ImGui::TextUnformatted(m_Folder.empty() ? "." : m_Folder.c_str());
        ImGui::BeginChild("entries", ImVec2(360, 180), true);
        for (size_t i = 0; i < m_Entries.size(); ++i)
        {
            const DirectoryEntry& entry = m_Entries[i];
            const std::string label = entry.IsDirectory ? "[" + entry.Name + "]" : entry.Name;
            // The flag makes the row report the second click of a double click too, so Pick runs
            // for both and learns from its second argument which it was.
            if (ImGui::Selectable(label.c_str(), false, ImGuiSelectableFlags_AllowDoubleClick))
                Pick(entry, ImGui::IsMouseDoubleClicked(0));
            NoteItem(frontEnd, "FileDialog/Entry/" + entry.Name, label);
        }
        ImGui::EndChild();
        // Applies to the next item, the name field, and only in the window's first frame; asked
        // for every frame, it would keep pulling the focus back from the list and the buttons.
        if (top && ImGui::IsWindowAppearing())
            ImGui::SetKeyboardFocusHere();
        // Edits m_Path in place. The ## keeps the label from being shown.
        ImGui::InputText("##name", m_Path, sizeof m_Path);
        NoteItem(frontEnd, "FileDialog/Name", m_Path);
        const bool ok = ImGui::Button("OK", ImVec2(72, 0));
        NoteItem(frontEnd, "FileDialog/OK", "OK");
        ImGui::SameLine();
        const bool cancel = ImGui::Button("Cancel", ImVec2(72, 0));
        NoteItem(frontEnd, "FileDialog/Cancel", "Cancel");
        ImGui::End();
        // Only notes the wish. Accept may open a message box, which runs frames of its own, and
        // that can't happen while this ImGui frame is still open. m_AcceptNext comes from a double
        // click on a file in the list above, within this same call.
        if (ok || m_AcceptNext || KeyPressed(0x0D, top))
        {
            m_AcceptNext = false;
            m_Accepting = true;
        }
        else if (cancel || KeyPressed(0x1B, top))
            Finish(kAnswerCancel);
    }

    // Runs once ImGui's frame is closed, where Accept is free to ask its questions.
    void AfterFrame(ImGuiFrontEnd& frontEnd) override
    {
        if (m_Accepting)
        {
            // Cleared before Accept, which may run nested frames: another call in the meantime
            // finds nothing to do.
            m_Accepting = false;
            Accept(frontEnd);
        }
    }

    ModalAnswer answer;

  private:
    // Fills the list from m_Folder, with an empty folder listing plain "*".
    void List()
    {
        m_Entries.clear();
        const std::string prefix = m_Folder.empty() ? std::string() : m_Folder + "/";
        for (DirectoryEntry& entry : ListDirectory(prefix + "*"))
        {
            // The folder itself is left out, while ".." stays as the way up.
            if (entry.Name == ".")
                continue;
            // Directories are listed in every kind of dialog; files only in the open and save
            // ones, and only when they match the pattern.
            if (entry.IsDirectory || (m_Request.kind != ModalKind::Folder && MatchesPattern(entry.Name, m_Pattern)))
                m_Entries.push_back(std::move(entry));
        }
    }

    // Folder "maps" and name "a.map" give "maps/a.map"; with no folder the name stays bare.
    std::string Joined(const std::string& name) const { return m_Folder.empty() ? name : m_Folder + "/" + name; }

    // Takes a click on a row. In open and save dialogs one click enters a directory; in a folder
    // dialog one click only writes its path in the field and a double click enters it. A file is
    // written in the field, and a double click accepts it too.
    void Pick(const DirectoryEntry& entry, bool open)
    {
        if (entry.IsDirectory && (open || m_Request.kind != ModalKind::Folder))
        {
            if (entry.Name == "..")
            {
                const size_t slash = m_Folder.find_last_of("/\\");
                m_Folder = slash == std::string::npos ? std::string("..") : m_Folder.substr(0, slash);
            }
            else
                m_Folder = Joined(entry.Name);
            // After entering, a folder dialog offers the new folder as its answer, while the other
            // dialogs start with an empty name.
            std::snprintf(m_Path, sizeof m_Path, "%s", m_Request.kind == ModalKind::Folder ? m_Folder.c_str() : "");
            List();
            return;
        }
        // Written with its folder, so Accept finds a slash in it and does not join the folder a
        // second time.
        std::snprintf(m_Path, sizeof m_Path, "%s", Joined(entry.Name).c_str());
        if (open)
            m_AcceptNext = true;
    }

    // Checks the typed name and finishes the dialog, or returns without an answer, which leaves it
    // open for another try. A missing extension is looked for after the last slash only: with
    // extension "map", "maps.old/city" becomes "maps.old/city.map", while "city.v2" has a dot and
    // stands.
    void Accept(ImGuiFrontEnd&)
    {
        std::string path = m_Path;
        if (path.empty())
            return;
        // A bare name is one in the folder shown; a path of its own stands as it is.
        if (m_Request.kind != ModalKind::Folder && path.find_first_of("/\\") == std::string::npos)
            path = Joined(path);
        if (m_Request.kind == ModalKind::Folder)
        {
            // A folder dialog answers only with a folder that is there; otherwise it says so and
            // stays open.
            if (!IsDirectory(path))
            {
                ShowMessageBox(m_Request.owner, "The folder \"" + path + "\" does not exist.", "Browse for Folder",
                               kBoxOk | kBoxIconWarning);
                return;
            }
        }
        else
        {
            // A wildcard ("*", the editor's file rows) is no extension to add: the name stands as typed.
            if (!m_Request.extension.empty() && m_Request.extension.find_first_of("*?") == std::string::npos &&
                path.find('.', path.find_last_of("/\\") + 1) == std::string::npos)
                path += "." + m_Request.extension;
            // A path that leads to a folder is entered and the name emptied; it is not an answer
            // for a file dialog.
            if (IsDirectory(path))
            {
                m_Folder = path;
                m_Path[0] = '\0';
                List();
                return;
            }
            // Asked of the finished path, extension included, so the question about replacing
            // concerns the very file the answer will name.
            const bool exists = PathExists(path);
            if (m_Request.kind == ModalKind::SaveFile && exists &&
                ShowMessageBox(m_Request.owner, path + " already exists.\nDo you want to replace it?", "Save As",
                               kBoxYesNo | kBoxIconWarning | kBoxDefaultButton2) != kAnswerYes)
                return;
            // An open dialog turns a missing file away unless the request's style carries
            // kFileDialogAnyName.
            if (m_Request.kind == ModalKind::OpenFile && !exists && (m_Request.style & kFileDialogAnyName) == 0)
            {
                ShowMessageBox(m_Request.owner, path + "\nFile not found.", "Open", kBoxOk | kBoxIconWarning);
                return;
            }
        }
        answer.path = path;
        Finish(kAnswerOk);
    }

    // The first result stands; later calls change nothing.
    void Finish(int32_t result)
    {
        if (answered)
            return;
        answer.result = result;
        answered = true;
    }

    const ModalRequest& m_Request;
    char m_Path[kModalPathLimit] = {};
    // Empty when the path had no folder part; it is then drawn as "." and names are used bare.
    std::string m_Folder;
    std::string m_Pattern;
    std::vector<DirectoryEntry> m_Entries;
    // Set by a double click on a file, taken up by the same Draw further down.
    bool m_AcceptNext = false;
    // Carries the acceptance from Draw over to AfterFrame.
    bool m_Accepting = false;
};

// A colour picker with OK and Cancel. It works on three floats from 0 to 1 and goes back to a
// packed colour only when OK or Return is given.
class ImGuiColourView final : public ImGuiModalView
{
  public:
    explicit ImGuiColourView(const ModalRequest& request) : m_Request(request)
    {
        // Red is in the lowest byte, then green, then blue: 0x0000FF fills only the first channel,
        // with 1.0.
        m_Colour[0] = float(request.colour & 0xFFu) / 255.0f;
        m_Colour[1] = float((request.colour >> 8) & 0xFFu) / 255.0f;
        m_Colour[2] = float((request.colour >> 16) & 0xFFu) / 255.0f;
    }

    void Draw(ImGuiFrontEnd& frontEnd, bool top) override
    {
        PlaceCentred();
        if (top)
            ImGui::SetNextWindowFocus();
        const std::string title = std::string(m_Request.text.empty() ? "Colour" : m_Request.text.c_str()) +
                                  "###ColourDialog" + std::to_string(serial);
        ImGui::Begin(title.c_str(), nullptr, kModalWindowFlags);
        ImGui::ColorPicker3("##colour", m_Colour, ImGuiColorEditFlags_NoSidePreview | ImGuiColorEditFlags_DisplayRGB);
        // The picker has no text of its own; the item marks where it stands.
        NoteItem(frontEnd, "ColourDialog/Picker", "");
        const bool ok = ImGui::Button("OK", ImVec2(72, 0));
        NoteItem(frontEnd, "ColourDialog/OK", "OK");
        ImGui::SameLine();
        const bool cancel = ImGui::Button("Cancel", ImVec2(72, 0));
        NoteItem(frontEnd, "ColourDialog/Cancel", "Cancel");
        ImGui::End();
        if (answered)
            return;
        if (ok || KeyPressed(0x0D, top))
        {
            // The added half rounds to the nearest byte, so an untouched channel comes back as it
            // was: 200 becomes about 0.784, then about 200.5, and is cut to 200. Without it a tiny
            // float error could give 199.
            const auto channel = [](float value) { return uint32_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); };
            answer.colour = channel(m_Colour[0]) | (channel(m_Colour[1]) << 8) | (channel(m_Colour[2]) << 16);
            answer.result = kAnswerOk;
            answered = true;
        }
        else if (cancel || KeyPressed(0x1B, top))
        {
            answer.result = kAnswerCancel;
            answered = true;
        }
    }

    ModalAnswer answer;

  private:
    const ModalRequest& m_Request;
    float m_Colour[3] = {};
};

// The menu loop over a frame's menu bar (a title's popup open, another title taking over under the
// cursor) or a popup at a point. A click outside, or Escape, chooses nothing.
class ImGuiMenuView final : public ImGuiModalView
{
  public:
    ImGuiMenuView(ImGuiFrontEnd& frontEnd, const ModalRequest& request, const ImGuiModalHost::OpenReport& report)
        : m_Request(request), m_Report(report)
    {
        // A window without a menu bar (the game's frame, Alt pressed alone) opens nothing.
        if (!request.menu)
            answered = true;
        // It is a menu bar's loop only when the menu is the one attached to the owner window; any
        // other menu opens as a pop-up at the request's point.
        m_Bar = request.menu && request.owner != kNoWindow && GetWindowMenu(request.owner) == request.menu;
        if (m_Bar)
        {
            // A mouse press opens the title under it; without one, the first title that can open
            // is taken.
            m_Title = request.pressed ? frontEnd.MenuTitleAt(request.owner, request.point) : FirstEnabledTitle();
            // No title to open means no loop: Answer sees the view already answered and returns
            // without running a frame.
            if (m_Title < 0 || !TitleEnabled(m_Title))
                answered = true;
        }
        // For a window whose text is "Model" the paths start with "Model/Menu", and the title and
        // item labels follow.
        m_Prefix = frontEnd.GetDesktopModel().GetWindowText(request.owner) + "/Menu";
    }

    void Draw(ImGuiFrontEnd& frontEnd, bool top) override
    {
        if (answered || !m_Request.menu)
        {
            answered = true;
            return;
        }
        const Menu* shown = m_Request.menu;
        ImVec2 at = ImVec2(float(frontEnd.ScreenToPicture(m_Request.point).x), float(frontEnd.ScreenToPicture(m_Request.point).y));
        std::string prefix = m_Prefix;
        UiRect titleRect;
        if (m_Bar)
        {
            // Lets the pointer slide along the bar: another enabled title under it takes over at
            // once, without a click. Off the bar the result is -1 and the open title stays.
            const int32_t under = frontEnd.MenuTitleAt(m_Request.owner, frontEnd.GetDesktopModel().GetCursorPosition());
            if (top && under >= 0 && under != m_Title && TitleEnabled(under))
                m_Title = under;
            titleRect = frontEnd.MenuTitleRect(m_Request.owner, m_Title);
            shown = m_Request.menu->GetPopup(size_t(m_Title));
            // Told once per change of title, not in every frame; m_ReportedTitle starts at -1, so
            // the first one is told as well.
            if (m_Report && m_Title != m_ReportedTitle)
                m_Report("menu \"" + m_Request.menu->GetItem(size_t(m_Title)).text + "\"");
            m_ReportedTitle = m_Title;
            std::string title;
            PlainLabelOf(m_Request.menu->GetItem(size_t(m_Title)).text, title);
            prefix += "/" + title;
            // The foreground list lies over all windows, so the open title is painted highlighted
            // on top of the bar already drawn beneath.
            ImDrawList& list = *ImGui::GetForegroundDrawList();
            list.AddRectFilled(ImVec2(float(titleRect.left), float(titleRect.top)),
                               ImVec2(float(titleRect.right), float(titleRect.bottom)), IM_COL32(10, 36, 106, 255));
            const ImVec2 size = ImGui::CalcTextSize(title.c_str());
            // Eight units in from the left and centred by height: a title from 0 to 20 with text
            // 14 high starts its text at 3.
            list.AddText(ImVec2(float(titleRect.left) + 8.0f, float(titleRect.top + titleRect.bottom) * 0.5f - size.y * 0.5f),
                         IM_COL32(255, 255, 255, 255), title.c_str());
            // The drop-down hangs from the title's lower left corner.
            at = ImVec2(float(titleRect.left), float(titleRect.bottom));
        }
        if (!shown)
        {
            answered = true;
            return;
        }
        // Set in every frame, as the place moves when another title takes over.
        ImGui::SetNextWindowPos(at, ImGuiCond_Always);
        // Taking the focus back from an open sub-menu would close it under the pointer.
        if (top && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId))
            ImGui::SetNextWindowFocus();
        const std::string name = "##Menu" + std::to_string(serial);
        ImGui::Begin(name.c_str(), nullptr, kMenuWindowFlags);
        // A bar's drop-down tells where its items show too, under its title's name.
        const std::string level = m_Bar ? "drop-down \"" + m_Request.menu->GetItem(size_t(m_Title)).text + "\""
                                        : std::string("pop-up menu");
        DrawItems(frontEnd, *shown, prefix, level, top);
        // Any window counts, so the pointer over an open sub-menu is still on the menu and a click
        // there does not close it.
        const bool hoveredMenu = ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow);
        ImGui::End();
        if (answered || !top)
            return;
        // A press on a title is no click outside: the bar's own titles must not close the loop.
        const bool overTitle = m_Bar && frontEnd.MenuTitleAt(m_Request.owner, frontEnd.GetDesktopModel().GetCursorPosition()) >= 0;
        // Command 0 stands for nothing chosen.
        if ((ImGui::IsMouseClicked(0) && !hoveredMenu && !overTitle) || KeyPressed(0x1B, top))
            Choose(0);
    }

    ModalAnswer answer;

  private:
    // Keeps the part before the tab, as the shortcut after it is shown in a column of its own.
    static void PlainLabelOf(std::string_view text, std::string& out)
    {
        out = PlainMenuText(text);
        if (const size_t tab = out.find('\t'); tab != std::string::npos)
            out.resize(tab);
    }

    // A pop-up at a point and each sub-menu tell where their items show once they stand (their second
    // frame: a new window takes its size in its first), so that a person's script can aim at them.
    void DrawItems(ImGuiFrontEnd& frontEnd, const Menu& menu, const std::string& prefix, const std::string& level, bool top)
    {
        std::string places;
        for (size_t i = 0; i < menu.GetItemCount(); ++i)
        {
            const Menu::Item& item = menu.GetItem(i);
            if (item.separator)
            {
                ImGui::Separator();
                continue;
            }
            std::string label;
            PlainLabelOf(item.text, label);
            const size_t tab = item.text.find('\t');
            // The text after the tab, such as Ctrl+S, handed to ImGui only to be shown.
            const std::string shortcut = tab == std::string::npos ? std::string() : item.text.substr(tab + 1);
            // The index keeps two items with the same label apart for ImGui.
            ImGui::PushID(int(i));
            if (item.popup)
            {
                // An open sub-menu's window is the current one until it ends; its end gives the item back.
                if (ImGui::BeginMenu(label.c_str(), item.enabled))
                {
                    DrawItems(frontEnd, *item.popup, prefix + "/" + label, "sub-menu \"" + item.text + "\"", top);
                    ImGui::EndMenu();
                }
                NoteItem(frontEnd, prefix + "/" + label, label, item.enabled);
                NotePlace(places, item.text);
            }
            else
            {
                // A check other than 0 shows as a tick, while NoteItem passes the number on as it
                // is.
                const bool chosen = ImGui::MenuItem(label.c_str(), shortcut.empty() ? nullptr : shortcut.c_str(),
                                                    item.check != 0, item.enabled);
                NoteItem(frontEnd, prefix + "/" + label, label, item.enabled, item.check);
                NotePlace(places, item.text);
                if (chosen && item.enabled && top)
                    Choose(int32_t(item.id));
            }
            ImGui::PopID();
        }
        // Counted by path, so each title's drop-down and each sub-menu has its own count. It
        // passes 2 once, so a level opened again in the same loop is not told again.
        if (m_Report && !level.empty() && ++m_LevelFrames[prefix] == 2)
            m_Report(level + ": " + places);
    }

    // Adds the item's label and middle point to the list. An item from 10,20 to 110,40 is told as
    // at 60,30. It reads the item submitted last, which NoteItem just before it leaves unchanged.
    static void NotePlace(std::string& places, const std::string& text)
    {
        const UiRect rect = LastItemRect();
        if (!places.empty())
            places += "; ";
        places += "\"" + text.substr(0, text.find('\t')) + "\" at " + std::to_string((rect.left + rect.right) / 2) + "," +
                  std::to_string((rect.top + rect.bottom) / 2);
    }

    int32_t FirstEnabledTitle() const
    {
        for (size_t i = 0; i < m_Request.menu->GetItemCount(); ++i)
            if (TitleEnabled(int32_t(i)))
                return int32_t(i);
        return -1;
    }

    // A title can open only if it is enabled and has a popup. The range test also turns away the
    // -1 that MenuTitleAt gives for no title.
    bool TitleEnabled(int32_t index) const
    {
        if (index < 0 || size_t(index) >= m_Request.menu->GetItemCount())
            return false;
        const Menu::Item& item = m_Request.menu->GetItem(size_t(index));
        return item.enabled && item.popup != nullptr;
    }

    void Choose(int32_t command)
    {
        if (answered)
            return;
        answer.result = command;
        answered = true;
    }

    const ModalRequest& m_Request;
    const ImGuiModalHost::OpenReport& m_Report;
    bool m_Bar = false;
    int32_t m_Title = -1;
    int32_t m_ReportedTitle = -1;
    std::string m_Prefix;
    // Frames drawn so far for each level, by its path.
    std::map<std::string, int32_t> m_LevelFrames;
};

// A dialog window of the desktop run modally: the front end draws it with the other windows, and a person's
// input inside it reaches it through the desktop (each message offered first to the windows from its
// target up to the dialog). Input elsewhere goes nowhere while it is open, but keys reach the dialog's own
// Return and Escape.
class ImGuiDialogView final : public ImGuiModalView
{
  public:
    // Checked at once, so a dialog that closed before the loop began is answered without a frame.
    explicit ImGuiDialogView(const ModalRequest& request) : m_Request(request) { Check(); }

    // Draws nothing itself; the dialog appears with the desktop's other windows, and each frame
    // only looks whether it is still open.
    void Draw(ImGuiFrontEnd&, bool) override { Check(); }
    void AfterFrame(ImGuiFrontEnd&) override { Check(); }

    // Returns true on every path, so no message offered here goes on to ImGui while the dialog is
    // on top.
    bool TakeDesktopInput(QueuedMessage& message) override
    {
        Desktop& desktop = GetDesktop();
        const WindowId dialog = m_Request.owner;
        bool inside = false;
        // Climbs from the target through its parents; meeting the dialog on the way means the
        // message was meant for it or a child.
        for (WindowId window = message.window; window != kNoWindow && !inside; window = desktop.GetParent(window))
            inside = window == dialog;
        const bool key = message.message >= kMessageKeyDown && message.message <= kMessageSysKeyUp;
        // Mouse input for other windows is dropped here, which is what makes the dialog modal.
        if (!inside && !key)
            return true;
        // A key aimed elsewhere starts at the dialog itself, so its Return and Escape work
        // wherever the focus is. The climb stops at the dialog and never offers the message to its
        // parents.
        for (WindowId window = inside ? message.window : dialog; window != kNoWindow; window = desktop.GetParent(window))
        {
            if (WindowObject* object = WindowObject::FromHandle(window); object && object->PreTranslateMessage(message))
                return Check(), true;
            if (window == dialog)
                break;
        }
        // A key from outside was only offered above; it is not delivered to its own window.
        if (inside)
            desktop.DispatchMessage(message);
        // Handling the message may have closed the dialog, and the loop should end without waiting
        // for another frame.
        Check();
        return true;
    }

    ModalAnswer answer;

  private:
    // The dialog counts as closed when the request has no stillOpen, when that says false, or when
    // the window is gone. The result is kAnswerOk in each case, so it tells only that the dialog
    // ended.
    void Check()
    {
        if (!answered && (!m_Request.stillOpen || !m_Request.stillOpen() || !GetDesktop().IsWindow(m_Request.owner)))
        {
            answer.result = kAnswerOk;
            answered = true;
        }
    }

    const ModalRequest& m_Request;
};

// The modal loop shared by all the views. The view lives in the caller's frame, so it must be
// popped before this returns, or the front end would keep a pointer to a dead object.
template <typename View>
ModalAnswer RunView(ImGuiFrontEnd& frontEnd, View& view, const ModalRequest& request, int32_t& deepest)
{
    frontEnd.PushModal(view);
    // Measured after the push, so the view itself is counted: a question over a file dialog gives
    // 2.
    deepest = std::max(deepest, frontEnd.GetNestedDepth());
    bool ran = true;
    while (!view.answered && ran)
        ran = frontEnd.RunNestedFrame();
    frontEnd.PopModal(view);
    // An answer given in the very frame that ended the run still counts; the default is only for a
    // view left open.
    return view.answered ? view.answer : GetDefaultAnswer(request);
}
} // namespace

// Takes the place of the current modal host and remembers it.
ImGuiModalHost::ImGuiModalHost(ImGuiFrontEnd& frontEnd) : m_FrontEnd(frontEnd), m_Previous(SetModalHost(this)) {}

// Puts back the host found at construction, so nested hosts have to go in the reverse order of
// their making.
ImGuiModalHost::~ImGuiModalHost()
{
    SetModalHost(m_Previous);
}

// Blocks until the request is answered, running nested frames meanwhile; a view's own request may
// bring it back in here, one level deeper.
ModalAnswer ImGuiModalHost::Answer(const ModalRequest& request)
{
    // The nested frames draw on the device of the last frame, so before any frame was drawn the
    // default is given, just as when no person is there.
    if (!m_FrontEnd.IsAttached() || !m_FrontEnd.IsInteractive() || !m_FrontEnd.GetDevice())
        return GetDefaultAnswer(request);
    switch (request.kind)
    {
    case ModalKind::MessageBox:
    {
        // Told on standard error too, as the headless host tells it, for a person at the terminal.
        std::fprintf(stderr, "[%s] %s\n", request.caption.c_str(), request.text.c_str());
        ImGuiMessageBoxView view(request);
        return RunView(m_FrontEnd, view, request, m_Deepest);
    }
    case ModalKind::OpenFile:
    case ModalKind::SaveFile:
    case ModalKind::Folder:
    {
        ImGuiFileView view(request);
        // Its name field takes the keys from its first frame on.
        if (m_Report)
            m_Report(GetModalKindName(request.kind));
        return RunView(m_FrontEnd, view, request, m_Deepest);
    }
    case ModalKind::Colour:
    {
        ImGuiColourView view(request);
        return RunView(m_FrontEnd, view, request, m_Deepest);
    }
    case ModalKind::Dialog:
    {
        ImGuiDialogView view(request);
        // Already closed: there is nothing to wait for or to report.
        if (view.answered)
            return view.answer;
        UiRect outer;
        if (m_Report && GetDesktop().GetWindowRect(request.owner, outer))
        {
            // Reported in picture coordinates, as the frame's corner and size and then the client
            // area's corner, so that places inside the dialog can be worked out from it.
            const UiPoint corner = m_FrontEnd.ScreenToPicture({outer.left, outer.top});
            UiRect client;
            GetDesktop().GetClientRect(request.owner, client);
            const UiPoint inside = m_FrontEnd.ScreenToPicture(GetDesktop().ClientToScreen(request.owner, {0, 0}));
            m_Report("dialog \"" + request.text + "\" at " + std::to_string(corner.x) + "," + std::to_string(corner.y) +
                     " " + std::to_string(outer.Width()) + "x" + std::to_string(outer.Height()) + ", client at " +
                     std::to_string(inside.x) + "," + std::to_string(inside.y));
        }
        return RunView(m_FrontEnd, view, request, m_Deepest);
    }
    case ModalKind::Menu:
    {
        ImGuiMenuView view(m_FrontEnd, request, m_Report);
        // The constructor found nothing to open, so no view is pushed and no frame runs.
        if (view.answered)
            return view.answer;
        return RunView(m_FrontEnd, view, request, m_Deepest);
    }
    }
    // Reached only by a kind that has no case above.
    return GetDefaultAnswer(request);
}
} // namespace Platform
