/*
 * Keeps the list of announced games and starts the join of one. A line is split into views, looked
 * up by a hash of address and name, and either updates its entry or adds one. Row i of the list
 * box shows entry i of m_Games, so the two are emptied together and grow together. Joining reads
 * the row under the cursor, checks version and password and passes name and address to the
 * multiplayer manager.
 */
#include "Source/UI/Dialog/JoinGame.h"

#include <cstdio>
#include <limits>

#include "Libs/Interface/VitrelListBox.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/MessageWindow.h"
#include "Source/UI/Dialog/ScreenRegistry.h"

namespace
{
// Returns a shorter view without copying. The limit counts bytes, not characters.
std::string_view CutAnnouncedField(std::string_view field)
{
    return field.size() > size_t(kMaxAnnouncedFieldBytes) ? field.substr(0, size_t(kMaxAnnouncedFieldBytes)) : field;
}

// The next "|" field of the rest; the rest loses it and its bar.
std::string_view TakeAnnouncedField(std::string_view& rest)
{
    // Without a bar, find gives npos: the field is then all of the rest and the rest becomes
    // empty, so further calls return empty fields. The cut comes after the split, so an overlong
    // name does not shift the fields behind it.
    const size_t bar = rest.find('|');
    const std::string_view field = rest.substr(0, bar);
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    return CutAnnouncedField(field);
}

// Leading digits as a decimal number, saturated.
int32_t AnnouncedVersion(std::string_view text)
{
    // 64 bits hold the step past the limit: at most 2147483647 * 10 + 9 before the check returns.
    // "23b" gives 23; an empty text or "-5" gives 0.
    int64_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int32_t>::max())
            return std::numeric_limits<int32_t>::max();
    }
    return int32_t(value);
}

// Compares length and bytes in place, so a repeated line needs no new string.
bool SameText(const cString& kept, std::string_view text)
{
    return size_t(kept.GetLength()) == text.size() && std::string_view(kept.GetText(), text.size()) == text;
}

cString TextOf(std::string_view text)
{
    // A view has no closing zero; the std::string in between supplies it.
    return cString(std::string(text).c_str());
}

// The index key of a game: its address and name, hashed (FNV-1a) without copying them.
uint64_t GameKeyOf(std::string_view address, std::string_view name)
{
    uint64_t hash = 1469598103934665603ull;
    // The zero byte keeps the parts apart: "ab" with "c" and "a" with "bc" would otherwise hash
    // alike. Equal hashes remain possible, so the caller compares the texts too.
    for (std::string_view part : {address, std::string_view("\0", 1), name})
        for (char c : part)
            hash = (hash ^ uint8_t(c)) * 1099511628211ull;
    return hash;
}

cVitrelListBox* JoinList(const cDialog& dialog)
{
    return dynamic_cast<cVitrelListBox*>(dialog.FindWidget("GameList"));
}
} // namespace

bool ParseGameAnnouncement(std::string_view line, tGameAnnouncement& out)
{
    // A zero byte ends the line as it would end the host's text.
    line = line.substr(0, line.find('\0'));
    // Only the first space divides, so a name may hold spaces: "host Two Words|pw|23|Map|Type"
    // gives address "host" and name "Two Words". A refused line leaves "out" untouched. The views
    // last only as long as the caller's text.
    const size_t space = line.find(' ');
    if (space == std::string_view::npos || space == 0)
        return false;
    out = tGameAnnouncement();
    out.Address = CutAnnouncedField(line.substr(0, space));
    std::string_view rest = line.substr(space + 1);
    out.Name = TakeAnnouncedField(rest);
    out.Password = TakeAnnouncedField(rest);
    out.Version = AnnouncedVersion(TakeAnnouncedField(rest));
    out.MapName = TakeAnnouncedField(rest);
    out.TypeText = TakeAnnouncedField(rest);
    return true;
}

cString GameListRowText(const tGameListEntry& entry)
{
    cString row;
    // Password and version stay out of the row.
    row.Format("%s#t204#%s#t431#%s#t651#%s", entry.Name.GetText(), entry.MapName.GetText(), entry.TypeText.GetText(),
               entry.Address.GetText());
    return row;
}

cJoinGameDialog::cJoinGameDialog(const cString& name) : cDialog(name)
{
    AddScreenHandler<&cJoinGameDialog::OnActivate>(kDialogShown);
    AddWidgetHandler<&cJoinGameDialog::OnJoin>("GameList", kVitrelListDoubleClicked);
    AddWidgetHandler<&cJoinGameDialog::JoinByAddress>("JoinByIPAddress", kDialogLeftPressed);
    AddWidgetHandler<&cJoinGameDialog::OnJoin>("Join", kDialogLeftPressed);
    AddWidgetHandler<&cJoinGameDialog::OnBack>("Back", kDialogLeftPressed);
    AddShortcutHandler<&cJoinGameDialog::OnBack>("Back");
}

void cJoinGameDialog::OnActivate()
{
    // Entries, index and rows go together, because the index and the cursor both hold positions in
    // m_Games. Clearing m_FullReported allows one new report in this showing.
    m_Games.clear();
    m_Index.clear();
    m_RowsDrawn = 0;
    m_FullReported = false;
    if (cVitrelListBox* list = JoinList(*this))
    {
        list->Clear();
        list->SetTopLine(0);
        list->SetCursor(-1);
        if (cVitrelScrollBar* bar = list->GetScrollBar())
            bar->SetValue(0.0f);
    }
}

// Looks for a known game before testing the limit, so listed games are still updated when the list
// is full.
bool cJoinGameDialog::AddOrUpdateGame(const cString& line)
{
    tGameAnnouncement game;
    if (!ParseGameAnnouncement(std::string_view(line.GetText(), size_t(line.GetLength())), game))
        return false;
    const uint64_t key = GameKeyOf(game.Address, game.Name);
    for (auto [at, end] = m_Index.equal_range(key); at != end; ++at)
    {
        const size_t i = size_t(at->second);
        tGameListEntry& entry = m_Games[i];
        // Another game with the same hash; the search goes on.
        if (!SameText(entry.Address, game.Address) || !SameText(entry.Name, game.Name))
            continue;
        // A host repeats its line every few moments: an unchanged one costs nothing.
        if (SameText(entry.Password, game.Password) && SameText(entry.MapName, game.MapName) &&
            SameText(entry.TypeText, game.TypeText))
            return false;
        entry.Password = TextOf(game.Password);
        entry.MapName = TextOf(game.MapName);
        entry.TypeText = TextOf(game.TypeText);
        DrawRow(int32_t(i));
        return true;
    }
    if (m_Games.size() >= size_t(kMaxListedGames))
    {
        if (!m_FullReported)
            std::fprintf(stderr, "Qv: the game list holds %d games: more announced games are not listed\n",
                         int(kMaxListedGames));
        m_FullReported = true;
        return false;
    }
    tGameListEntry entry;
    entry.Address = TextOf(game.Address);
    entry.Name = TextOf(game.Name);
    entry.Password = TextOf(game.Password);
    entry.MapName = TextOf(game.MapName);
    entry.TypeText = TextOf(game.TypeText);
    entry.Version = game.Version;
    m_Games.push_back(entry);
    // The position is taken after the push: the first game gets 0.
    m_Index.emplace(key, int32_t(m_Games.size()) - 1);
    // An empty item is added first, as DrawRow only fills rows that exist.
    if (cVitrelListBox* list = JoinList(*this))
        list->AddItem(cString(), 0);
    DrawRow(int32_t(m_Games.size()) - 1);
    return true;
}

void cJoinGameDialog::DrawRow(int32_t index)
{
    // Counts the call even when there is no list box to draw in.
    ++m_RowsDrawn;
    const cString row = GameListRowText(m_Games[size_t(index)]);
    cVitrelListBox* list = JoinList(*this);
    if (list != nullptr && index < list->GetItemCount())
        list->SetItemText(index, row);
}

const tGameListEntry* cJoinGameDialog::SelectedGame() const
{
    cVitrelListBox* list = JoinList(*this);
    if (list == nullptr)
        return nullptr;
    const int32_t row = list->GetCursor();
    // A cursor of -1 means no choice and gives null. The pointer is into m_Games, so it must not
    // be kept across an added game or a new showing.
    return row >= 0 && size_t(row) < m_Games.size() ? &m_Games[size_t(row)] : nullptr;
}

void cJoinGameDialog::ShowMessage(const char* text)
{
    cScreenRegistry* registry = FrontEndRegistry();
    cMessageWindow* window = registry != nullptr ? registry->GetMessageWindow() : nullptr;
    // Without the window the text is neither shown nor printed.
    if (window == nullptr)
        return;
    window->SetButtons(kMessageButtonsOk);
    window->SetText(cString(text));
    std::printf("Qv: join: %s\n", text);
    std::fflush(stdout);
    ShowScreen("MessageWindow");
}

void cJoinGameDialog::OnJoin()
{
    const tGameListEntry* game = SelectedGame();
    if (game == nullptr)
        return;
    // The version is checked before the password, so a player is not asked for one in vain: an
    // entry with 22 is refused while the constant is 23.
    if (game->Version != kJoinNetworkVersion)
    {
        ShowMessage("#iJOINGAME_DIFFVERSION#");
        return;
    }
    if (game->Password.IsEmpty())
        ConnectToSelected();
    else
        ShowScreen("PasswordDialog");
}

void cJoinGameDialog::CheckPassword()
{
    // The selection is read again, not remembered from OnJoin, so the typed password is compared
    // with the game under the cursor now.
    const tGameListEntry* game = SelectedGame();
    if (game == nullptr)
        return;
    if (GetWidgetText("PasswordDialog", "Password") == game->Password)
        ConnectToSelected();
    else
        ShowMessage("#iJOINGAME_WRONGPASSWORD#");
}

void cJoinGameDialog::ConnectToSelected()
{
    if (const tGameListEntry* game = SelectedGame())
        Connect(game->Name, game->Address);
}

void cJoinGameDialog::JoinByAddress()
{
    // A typed address has no entry in the list, so a fixed text is passed as the game's name.
    Connect(cString("GameName"), GetWidgetText(GetScreenName().GetText(), "IPAddress"));
}

void cJoinGameDialog::Connect(const cString& game, const cString& address)
{
    // Shown before the attempt, so that a failed start can hide it again and a started one leaves
    // it up.
    ShowScreen("ConnectionStatusScreen");
    if (!cMultiplayerManager::GetInstance()->JoinGame(game, address))
        HideScreen("ConnectionStatusScreen");
}

void cJoinGameDialog::OnBack()
{
    CloseDialog();
    cMultiplayerManager::GetInstance()->LeaveSession();
    ShowScreen("MultiplayerMenu");
}
