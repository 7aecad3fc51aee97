/*
 * Posts messages to another program's window, found by the title in LobbyWindowTitle. The restore
 * and minimise commands share SendWindowCommand, which ends the process when the window is
 * missing; NotifyLobby posts without that check and carries on.
 */
#include "connection/lobby_link.h"

#include <cstdio>

#include "data/startup_state.h"
#include "platform/process.h"
#include "platform/text.h"
#include "platform/window_messages.h"

namespace mj {

namespace {

// A title of nothing but spaces counts as blank too.
bool TitleBlank() { return plat::Trim(LobbyWindowTitle).empty(); }

void SendWindowCommand(uint32_t command) {
  if (TitleBlank()) return;
  // A window whose queue is full still exists: only a missing one ends the client.
  if (!plat::FindWindowByTitle(LobbyWindowTitle)) {
    std::fprintf(stderr, "lobby link: no lobby window \"%s\"\n", LobbyWindowTitle.c_str());
    plat::EndProcess(1);
  }
  plat::PostWindowMessage(LobbyWindowTitle, {plat::kWmSysCommand, command, 0});
}

}  // namespace

bool LobbyWindowExists() { return !TitleBlank() && plat::FindWindowByTitle(LobbyWindowTitle); }

void RestoreLobbyWindow() { SendWindowCommand(plat::kScRestore); }

void MinimizeLobbyWindow() { SendWindowCommand(plat::kScMinimize); }

void NotifyLobby(uint32_t msg) {
  if (TitleBlank()) return;
  plat::PostWindowMessage(LobbyWindowTitle, {msg, 0, 0});
}

}  // namespace mj
