// The modal host of a drawn desktop: message boxes, the file, folder and colour dialogs and menus (the
// menu loop over a frame's menu bar, popups at a point) drawn by the front end in nested frames until a
// person answers; a request made meanwhile (a box over a dialog) nests one level deeper. Without a person
// to answer (no window shown, no device drawn on yet, or the run ending) it gives the headless default
// answers. Installs itself while it lives.
#pragma once

#include <functional>
#include <string>

#include "Platform/Ui/ModalHost.h"

namespace Platform
{
class ImGuiFrontEnd;

class ImGuiModalHost final : public ModalHost
{
  public:
    explicit ImGuiModalHost(ImGuiFrontEnd& frontEnd);
    ~ImGuiModalHost() override;
    ImGuiModalHost(const ImGuiModalHost&) = delete;
    ImGuiModalHost& operator=(const ImGuiModalHost&) = delete;

    ModalAnswer Answer(const ModalRequest& request) override;
    // The deepest nesting reached so far.
    int32_t GetDeepestNesting() const { return m_Deepest; }
    // Told what a person is shown: "menu \"&View\"" each time the menu loop opens a title of the bar;
    // where a pop-up's and a sub-menu's items show, once they stand: "sub-menu \"&View\": \"&Left\" at
    // X,Y; ..." (the picture's pixels; the pop-up at a point is "pop-up menu"); each dialog of ours run
    // modally as it opens, with its place and its client area's corner: "dialog \"Select a class\" at X,Y
    // WxH, client at X,Y".
    using OpenReport = std::function<void(const std::string&)>;
    void SetOpenReport(OpenReport report) { m_Report = std::move(report); }

  private:
    ImGuiFrontEnd& m_FrontEnd;
    ModalHost* m_Previous;
    int32_t m_Deepest = 0;
    OpenReport m_Report;
};
} // namespace Platform
