// The games hosts announce, as the join list takes them: every input is a run of announcement lines
// ("address Name|Password|Version|Map|Type", one a line) handed to the join screen in turn. The list must
// hold each game (address and name) once, at most the limit, each row drawn from its game.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelListBox.h"
#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/UI/Dialog/JoinGame.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
cJoinGameDialog* g_Join = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    const std::string layout = QvFuzz::Folder() + "/layout.inf";
    std::ofstream(layout, std::ios::binary) << "[JoinGameDialog]\r\n{\r\n[GameList]\r\n{\r\ntype = ListBox\r\n"
                                               "TwoDArea = 0, 0, 800, 400\r\nHasCursor = 1\r\n}\r\n}\r\n";
    SetInterfaceLayoutFile(cString(layout.c_str()));
    GetInterfaceRoot();
    g_Join = new cJoinGameDialog(cString("JoinGameDialog"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cDialog::ShowScreen("JoinGameDialog");
    g_Join->OnActivate();
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty())
    {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        g_Join->AddOrUpdateGame(cString(line.data(), int32_t(line.size())));
    }
    const auto& games = g_Join->GetGames();
    auto* list = dynamic_cast<cVitrelListBox*>(g_Join->FindWidget("GameList"));
    if (games.size() > size_t(kMaxListedGames) || list == nullptr || list->GetItemCount() != int32_t(games.size()))
        std::abort();
    for (size_t i = 0; i < games.size(); ++i)
    {
        if (!(list->GetItemText(int32_t(i)) == GameListRowText(games[i])) ||
            games[i].Name.GetLength() > kMaxAnnouncedFieldBytes || games[i].Address.IsEmpty())
            std::abort();
        for (size_t j = i + 1; j < games.size(); ++j)
            if (games[i].Address == games[j].Address && games[i].Name == games[j].Name)
                std::abort();
    }
    cDialog::HideScreen("JoinGameDialog");
    return 0;
}
