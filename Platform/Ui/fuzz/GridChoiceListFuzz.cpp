// Choice-list texts (the editors' lists come from data: enumerations, names): every input is read as one
// and handed to a grid's editor. The entries joined back read as the same list, and a person's keys and
// choices over the list keep the grid's text one of the entries or the old text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Platform/Ui/Grid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Platform;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const GridChoiceList list = GridChoiceList::Parse(text);
    if (list.kind == GridChoiceList::Kind::Choices && !list.entries.empty())
    {
        std::string joined = list.typingAllowed ? "|" : "";
        for (const std::string& entry : list.entries)
            joined += entry + "|";
        const GridChoiceList again = GridChoiceList::Parse(joined);
        if (again.entries != list.entries || again.typingAllowed != list.typingAllowed)
            std::abort();
    }

    Desktop& desktop = GetDesktop();
    desktop.Reset();
    WindowCreation creation;
    creation.style = kStyleOverlappedWindow | kStyleVisible;
    creation.rect = {0, 0, 400, 300};
    const WindowId parent = desktop.CreateWindow(creation);
    GridControl grid;
    if (!grid.CreateGrid(parent, 1, {0, 0, 300, 200}))
        std::abort();
    grid.SetColumnCount(2);
    grid.AddItem("name\told");
    if (!grid.SetCurrentCell(0, 1))
        std::abort();
    for (size_t pick = 0; pick <= list.entries.size() + 1; ++pick)
    {
        grid.SetEditList(text);
        if (!grid.StartEdit())
            std::abort();
        for (const uint32_t key : {0x28u, 0x28u, 0x26u})
            grid.SendMessage(kMessageKeyDown, key, 0);
        if (!grid.ChooseEntry(pick))
            grid.CommitEdit();
        const std::string now = grid.GetText(0, 1);
        bool known = now == "old" || now == grid.GetEditText();
        for (const std::string& entry : list.entries)
            known = known || now == entry;
        if (!known || grid.IsEditing())
            std::abort();
    }
    grid.DestroyWindow();
    desktop.Reset();
    return 0;
}
