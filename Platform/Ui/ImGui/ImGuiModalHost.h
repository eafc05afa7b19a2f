// The modal host of a drawn desktop: message boxes, the file, folder and colour dialogs and menus (the
// menu loop over a frame's menu bar, popups at a point) drawn by the front end in nested frames until a
// person answers; a request made meanwhile (a box over a dialog) nests one level deeper. Without a person
// to answer (no window shown, no device drawn on yet, or the run ending) it gives the headless default
// answers. Installs itself while it lives.
#pragma once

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

  private:
    ImGuiFrontEnd& m_FrontEnd;
    ModalHost* m_Previous;
    int32_t m_Deepest = 0;
};
} // namespace Platform
