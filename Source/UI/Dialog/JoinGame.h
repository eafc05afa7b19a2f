// cJoinGameDialog ("JoinGameDialog"): the games hosts announce on the network, one row each, and the join
// of the chosen one or of a typed address, after the version and the password are checked. The rows come
// from the announcement lines the multiplayer manager hands over while it searches; a line is outside
// input. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Source/UI/Dialog/Dialog.h"

// The version a host announces; only games of it are joined.
inline constexpr int32_t kJoinNetworkVersion = 23;
// The list keeps this many games; later ones are ignored (reported once a showing).
inline constexpr int32_t kMaxListedGames = 64;
// A field of an announcement keeps at most this many bytes.
inline constexpr int32_t kMaxAnnouncedFieldBytes = 128;

struct tGameListEntry
{
    cString Address;
    cString Name;
    cString Password;
    cString MapName;
    cString TypeText;
    int32_t Version = 0;
};

// One announcement "address Name|Password|Version|Map|Type" in pieces (views into the line). False for
// a line without a space after the address or with an empty address. Missing fields are empty (the version
// then 0); a field longer than the limit is cut; a version beyond 32 bits reads as the largest one.
struct tGameAnnouncement
{
    std::string_view Address, Name, Password, MapName, TypeText;
    int32_t Version = 0;
};
bool ParseGameAnnouncement(std::string_view line, tGameAnnouncement& out);
// The row of a game: name, map, type and address in four columns.
cString GameListRowText(const tGameListEntry& entry);

class cJoinGameDialog : public cDialog
{
public:
    explicit cJoinGameDialog(const cString& name);

    void OnActivate();
    // True when the line added or changed a row.
    bool AddOrUpdateGame(const cString& line);
    void JoinByAddress();
    void CheckPassword();
    void ConnectToSelected();
    void OnJoin();
    void OnBack();

    const std::vector<tGameListEntry>& GetGames() const { return m_Games; }
    // Rows drawn since the list was last emptied.
    int64_t GetRowsDrawn() const { return m_RowsDrawn; }

private:
    void DrawRow(int32_t index);
    const tGameListEntry* SelectedGame() const;
    void ShowMessage(const char* text);
    // The manager's connect; the status screen closes again when it cannot start.
    void Connect(const cString& game, const cString& address);

    std::vector<tGameListEntry> m_Games;
    // The rows by the hash of address and name: a host's repeated line finds its row without a walk.
    std::unordered_multimap<uint64_t, int32_t> m_Index;
    int64_t m_RowsDrawn = 0;
    bool m_FullReported = false;
};
