// A shot that lands near soldiers frightens them through their unit AIs: the weapons hand each soldier
// within the shot's scare range to the fright installed here.
#pragma once

// Puts the unit AIs' fright in place for every later shot; harmless to call again.
void InstallShotFright();
