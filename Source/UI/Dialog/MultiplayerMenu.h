// The two screens between the main menu and a network game: cMultiplayerMenu ("MultiplayerMenu") asks the
// player's name and leads to hosting or joining; cStartServerDialog ("StartServerDialog") asks the hosted
// game's name and password and starts it, then the game setup screen takes over. What was typed lives in
// the profile, section "Multiplayer" (the password sealed for the user). Main thread only.
#pragma once

#include "Source/UI/Dialog/Dialog.h"

// A name that is empty or only spaces and tabs becomes the language's "#iUNNAMED#" text; any other stays
// as typed, blanks included.
cString NormalisePlayerName(const cString& typed);

class cMultiplayerMenu : public cDialog
{
public:
    explicit cMultiplayerMenu(const cString& name);

    void OnShow();
    void OnCreateGame();
    void OnJoinGame();
    void OnBack();

private:
    // The name field normalised and stored; the stored name.
    cString TakePlayerName();
};

class cStartServerDialog : public cDialog
{
public:
    explicit cStartServerDialog(const cString& name);

    void OnShow();
    // "Start" only while the game has a name.
    void OnFrame();
    void OnBack();
    // Hosts the game of the two fields under the stored player name; the setup screen follows. False
    // when the game could not be hosted: the dialog stays as typed.
    bool StartHosting();
    void OnStart() { StartHosting(); }
};
