/*
 * Turns each helper call for a box, dialog or menu into a ModalRequest, hands it to the current
 * host, and translates the ModalAnswer back into a return value or an updated argument. The
 * current host is one unowned pointer shared by all callers; while it is null, a built-in host
 * answers with defaults. ScriptedModalHost puts itself into that pointer on construction and puts
 * the earlier one back on destruction, so nested scripted hosts must be destroyed in reverse order
 * of creation.
 */
#include "Platform/Ui/ModalHost.h"

#include <cstdio>

#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Menu.h"
#include "Platform/Ui/MessageMap.h"

namespace Platform
{
namespace
{
// Reads the button set from the low four bits of the style and the default button from bits 8 to
// 11, ignoring the icon bits between. For example 0x0124 gives row 4 and column 1, so the answer
// is kAnswerNo.
int32_t DefaultBoxAnswer(uint32_t style)
{
    // Rows follow the values of the button-set constants, 0 to 5, so their order must match. Sets
    // with fewer than three buttons repeat their last one, which keeps every column a button the
    // box really has.
    static constexpr int32_t kButtons[][3] = {
        {kAnswerOk, kAnswerOk, kAnswerOk},
        {kAnswerOk, kAnswerCancel, kAnswerCancel},
        {kAnswerAbort, kAnswerRetry, kAnswerIgnore},
        {kAnswerYes, kAnswerNo, kAnswerCancel},
        {kAnswerYes, kAnswerNo, kAnswerNo},
        {kAnswerRetry, kAnswerCancel, kAnswerCancel},
    };
    const uint32_t buttons = style & 0x0Fu;
    if (buttons >= std::size(kButtons))
        return kAnswerOk;
    const uint32_t defaultButton = (style >> 8) & 0x0Fu;
    // A default number past the third button falls back to the first.
    return kButtons[buttons][defaultButton < 3 ? defaultButton : 0];
}

class HeadlessModalHost final : public ModalHost
{
  public:
    ModalAnswer Answer(const ModalRequest& request) override
    {
        const ModalAnswer answer = GetDefaultAnswer(request);
        // Nobody can click the box: its text goes where a person running the program sees it.
        if (request.kind == ModalKind::MessageBox)
            std::fprintf(stderr, "[%s] %s\n", request.caption.c_str(), request.text.c_str());
        return answer;
    }
};

HeadlessModalHost& Headless()
{
    // Built on first use, so a request made while other static objects are still being set up
    // finds it ready.
    static HeadlessModalHost host;
    return host;
}

// Not owned: whoever installs a host must keep it alive until another one, or null, replaces it.
ModalHost* Installed = nullptr;

std::string Describe(ModalKind kind, std::string_view text, std::string_view caption)
{
    std::string description = GetModalKindName(kind);
    description += " \"";
    description += text;
    description += "\"";
    if (!caption.empty())
    {
        description += " captioned \"";
        description += caption;
        description += "\"";
    }
    return description;
}
} // namespace

const char* GetModalKindName(ModalKind kind)
{
    switch (kind)
    {
    case ModalKind::MessageBox: return "message box";
    case ModalKind::OpenFile: return "open-file dialog";
    case ModalKind::SaveFile: return "save-file dialog";
    case ModalKind::Folder: return "folder dialog";
    case ModalKind::Colour: return "colour dialog";
    case ModalKind::Menu: return "menu";
    case ModalKind::Dialog: return "dialog";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "modal request";
}

ModalAnswer GetDefaultAnswer(const ModalRequest& request)
{
    ModalAnswer answer;
    switch (request.kind)
    {
    case ModalKind::MessageBox: answer.result = DefaultBoxAnswer(request.style); break;
    case ModalKind::Menu: answer.result = 0; break;
    // Every kind without a case of its own counts as a cancelled dialog. The starting path and
    // colour are echoed, but the Choose functions ignore them unless the result is kAnswerOk.
    default:
        answer.result = kAnswerCancel;
        answer.path = request.initialPath;
        answer.colour = request.colour;
        break;
    }
    return answer;
}

ModalHost& GetModalHost()
{
    return Installed ? *Installed : Headless();
}

ModalHost* SetModalHost(ModalHost* host)
{
    ModalHost* previous = Installed;
    Installed = host;
    return previous;
}

int32_t ShowMessageBox(WindowId owner, std::string_view text, std::string_view caption, uint32_t style)
{
    ModalRequest request;
    request.kind = ModalKind::MessageBox;
    request.owner = owner;
    request.text = text;
    request.caption = caption;
    request.style = style;
    return GetModalHost().Answer(request).result;
}

// The title travels in the request's text and the caption stays empty, which is what a scripted
// expectation for a file dialog has to match.
bool ChooseFile(bool save, WindowId owner, std::string_view title, std::string_view filter,
                std::string_view extension, std::string& path, uint32_t flags)
{
    ModalRequest request;
    request.kind = save ? ModalKind::SaveFile : ModalKind::OpenFile;
    request.owner = owner;
    request.style = flags;
    request.text = title;
    request.filter = filter;
    request.extension = extension;
    request.initialPath = path;
    const ModalAnswer answer = GetModalHost().Answer(request);
    if (answer.result != kAnswerOk)
        return false;
    // path served as the starting name and is overwritten only on OK, so a cancelled dialog leaves
    // it as it was.
    path = answer.path;
    return true;
}

bool ChooseFolder(WindowId owner, std::string_view title, std::string& folder)
{
    ModalRequest request;
    request.kind = ModalKind::Folder;
    request.owner = owner;
    request.text = title;
    request.initialPath = folder;
    const ModalAnswer answer = GetModalHost().Answer(request);
    if (answer.result != kAnswerOk)
        return false;
    folder = answer.path;
    return true;
}

bool ChooseColour(WindowId owner, uint32_t& colour)
{
    ModalRequest request;
    request.kind = ModalKind::Colour;
    request.owner = owner;
    request.colour = colour;
    const ModalAnswer answer = GetModalHost().Answer(request);
    if (answer.result != kAnswerOk)
        return false;
    // Clears the top byte, so an answer of 0xFF102030 is stored as 0x00102030.
    colour = answer.colour & 0x00FFFFFFu;
    return true;
}

int32_t RunMenuLoop(WindowId window, const UiPoint* pressedAt)
{
    ModalRequest request;
    request.kind = ModalKind::Menu;
    request.owner = window;
    if (pressedAt)
    {
        request.point = *pressedAt;
        request.pressed = true;
    }
    // A window procedure that is not a CommandTarget leaves the item states as they were, because
    // the cast below yields null and the update is skipped.
    Menu* menu = GetWindowMenu(window);
    // The items show what the window's handlers say now, as a person opening the menu sees them.
    if (auto* route = dynamic_cast<CommandTarget*>(GetDesktop().GetWindowProcedure(window)); menu && route)
        menu->UpdateCommands(*route);
    request.menu = menu;
    const int32_t chosen = GetModalHost().Answer(request).result;
    // Checks the choice against the menu: a negative number, an id the menu lacks or a disabled
    // item all become 0. Without a menu the choice is returned as it came.
    if (request.menu && chosen != 0)
    {
        const Menu::Item* item = chosen > 0 ? request.menu->FindItem(uint32_t(chosen)) : nullptr;
        if (!item || !item->enabled)
            return 0;
    }
    return chosen;
}

// m_Previous is the last member declared, so the queues and the handler are already constructed
// when this object becomes the current host.
ScriptedModalHost::ScriptedModalHost() : m_Previous(SetModalHost(this)) {}

ScriptedModalHost::~ScriptedModalHost()
{
    // onFailure can still be called from here, so anything the handler refers to must outlive this
    // object.
    for (const Expectation& expected : m_Expected)
        Fail("expected " + Describe(expected.kind, expected.text, expected.caption) + " was never requested");
    SetModalHost(m_Previous);
}

void ScriptedModalHost::ExpectMessageBox(std::string text, std::string caption, int32_t result)
{
    // The style stays unset, so a box with the same text and caption matches whatever its buttons
    // or icon.
    Expectation expectation;
    expectation.kind = ModalKind::MessageBox;
    expectation.text = std::move(text);
    expectation.caption = std::move(caption);
    expectation.answer.result = result;
    Expect(std::move(expectation));
}

void ScriptedModalHost::Fail(std::string text)
{
    m_Failures.push_back(text);
    if (onFailure)
        onFailure(text);
}

ModalAnswer ScriptedModalHost::Answer(const ModalRequest& request)
{
    // The copy keeps the raw menu pointer, which is usable only as long as that menu lives.
    m_Requests.push_back(request);
    const std::string seen = Describe(request.kind, request.text, request.caption);
    if (m_Expected.empty())
    {
        Fail("unexpected " + seen);
        return GetDefaultAnswer(request);
    }
    // The expectation is used up even when it does not match. A request made in place of an
    // expected one thus costs a single failure, while an extra one shifts the later comparisons by
    // one.
    Expectation expected = std::move(m_Expected.front());
    m_Expected.pop_front();
    const bool matches = expected.kind == request.kind && expected.text == request.text &&
                         expected.caption == request.caption && (!expected.style || *expected.style == request.style);
    if (!matches)
    {
        std::string text = "expected " + Describe(expected.kind, expected.text, expected.caption) + ", got " + seen;
        // The two descriptions show kind, text and caption alone, so a differing style has to be
        // spelled out.
        if (expected.style && *expected.style != request.style)
            text += " with style " + std::to_string(request.style) + " instead of " + std::to_string(*expected.style);
        Fail(std::move(text));
        return GetDefaultAnswer(request);
    }
    return expected.answer;
}
} // namespace Platform
