// Modal requests: message boxes, the file, folder and colour dialogs, the menu loop and dialogs of our own
// run modally (ModalDialog, Dialogs.h). Every one of
// them goes through the one installed modal host and comes back with its answer at once; nothing else
// runs meanwhile (idle processing stops while a modal request is open). Run headless, the default host
// answers every request with its default (the box's default button; dialogs cancelled; menus closed)
// and writes message boxes to standard error so that a person running the program sees them.
// ScriptedModalHost is for tests: each expected request with its answer, in order; a request that
// was not expected, or an expectation left unanswered, is reported as a failure. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Ui/WindowTypes.h"

namespace Platform
{
class Menu;

// Message-box styles: buttons, icon and default button, combined.
constexpr uint32_t kBoxOk = 0x0000;
constexpr uint32_t kBoxOkCancel = 0x0001;
constexpr uint32_t kBoxAbortRetryIgnore = 0x0002;
constexpr uint32_t kBoxYesNoCancel = 0x0003;
constexpr uint32_t kBoxYesNo = 0x0004;
constexpr uint32_t kBoxRetryCancel = 0x0005;
constexpr uint32_t kBoxIconError = 0x0010;
constexpr uint32_t kBoxIconQuestion = 0x0020;
constexpr uint32_t kBoxIconWarning = 0x0030;
constexpr uint32_t kBoxIconInformation = 0x0040;
constexpr uint32_t kBoxDefaultButton2 = 0x0100;
constexpr uint32_t kBoxDefaultButton3 = 0x0200;
// File dialogs' flags: an open dialog that also takes a name not there yet.
constexpr uint32_t kFileDialogAnyName = 0x0001;

// Message-box answers.
constexpr int32_t kAnswerOk = 1;
constexpr int32_t kAnswerCancel = 2;
constexpr int32_t kAnswerAbort = 3;
constexpr int32_t kAnswerRetry = 4;
constexpr int32_t kAnswerIgnore = 5;
constexpr int32_t kAnswerYes = 6;
constexpr int32_t kAnswerNo = 7;

enum class ModalKind
{
    MessageBox,
    OpenFile,
    SaveFile,
    Folder,
    Colour,
    Menu,
    // A dialog window of our own (the owner) run modally: the host works it until it closes itself.
    Dialog,
};

const char* GetModalKindName(ModalKind kind);

struct ModalRequest
{
    ModalKind kind = ModalKind::MessageBox;
    WindowId owner = kNoWindow;
    // The box's text, or the dialog's title.
    std::string text;
    // The box's caption.
    std::string caption;
    // Box style (kBox...), or dialog flags.
    uint32_t style = 0;
    // File dialogs: the filter ("All Files (*.*)|*.*||") and the default extension.
    std::string filter;
    std::string extension;
    // File and folder dialogs: the name or folder shown first.
    std::string initialPath;
    // Colour dialog: the colour shown first, 0x00BBGGRR.
    uint32_t colour = 0;
    // Menus: the menu shown (the owner's menu bar in the menu loop; null when it has none) and, for a
    // popup, its place on the screen; for a menu loop opened by a press, where the press was.
    const Menu* menu = nullptr;
    UiPoint point;
    bool pressed = false;
    // Dialogs: whether the dialog is still open; the host answers once it is not.
    std::function<bool()> stillOpen;
};

struct ModalAnswer
{
    // Box: kAnswer...; dialogs: kAnswerOk or kAnswerCancel; menus: the chosen command, 0 for none.
    int32_t result = 0;
    std::string path;
    uint32_t colour = 0;
};

class ModalHost
{
  public:
    virtual ~ModalHost() = default;
    virtual ModalAnswer Answer(const ModalRequest& request) = 0;
};

// The answer a headless run gives: the default button of a box, Cancel for dialogs, 0 for menus.
ModalAnswer GetDefaultAnswer(const ModalRequest& request);

// The installed host; the headless default when none is.
ModalHost& GetModalHost();
// Null restores the headless default. Returns the previous one (null for the default).
ModalHost* SetModalHost(ModalHost* host);

// The requests as callers make them.
int32_t ShowMessageBox(WindowId owner, std::string_view text, std::string_view caption, uint32_t style);
// True with the chosen name in path; path gives the name shown first.
bool ChooseFile(bool save, WindowId owner, std::string_view title, std::string_view filter,
                std::string_view extension, std::string& path, uint32_t flags = 0);
bool ChooseFolder(WindowId owner, std::string_view title, std::string& folder);
// True with the chosen colour (0x00BBGGRR); colour gives the one shown first.
bool ChooseColour(WindowId owner, uint32_t& colour);
// The menu of the window opened from the keyboard, or by a press at a screen point on its menu bar (the
// request's point, so a drawn menu opens the title pressed); answers the chosen command, 0 for none and
// for a greyed item or one the window's menu bar does not hold.
int32_t RunMenuLoop(WindowId window, const UiPoint* pressedAt = nullptr);

// Answers the expected requests in order. Installs itself while it lives. A request is matched by its
// kind, text and caption, and by its style when the expectation names one.
class ScriptedModalHost final : public ModalHost
{
  public:
    ScriptedModalHost();
    // Reports the expectations that were never met.
    ~ScriptedModalHost() override;
    ScriptedModalHost(const ScriptedModalHost&) = delete;
    ScriptedModalHost& operator=(const ScriptedModalHost&) = delete;

    struct Expectation
    {
        ModalKind kind = ModalKind::MessageBox;
        std::string text;
        std::string caption;
        std::optional<uint32_t> style;
        ModalAnswer answer;
    };

    void Expect(Expectation expectation) { m_Expected.push_back(std::move(expectation)); }
    void ExpectMessageBox(std::string text, std::string caption, int32_t result);

    ModalAnswer Answer(const ModalRequest& request) override;

    // Each failure is recorded and handed to the handler (tests report it as a test failure).
    std::function<void(const std::string&)> onFailure;
    const std::vector<std::string>& GetFailures() const { return m_Failures; }
    // Every request seen, expected or not.
    const std::vector<ModalRequest>& GetRequests() const { return m_Requests; }
    size_t GetPendingCount() const { return m_Expected.size(); }

  private:
    void Fail(std::string text);

    std::deque<Expectation> m_Expected;
    std::vector<std::string> m_Failures;
    std::vector<ModalRequest> m_Requests;
    ModalHost* m_Previous;
};
} // namespace Platform
