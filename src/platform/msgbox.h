// Message boxes. In non-interactive mode (MJ_NONINTERACTIVE=1) they print their
// caption and text to standard error and return at once with the default answer.
#pragma once

#include <functional>
#include <string>

namespace plat {

enum : int { kMbOk = 0, kMbOkCancel = 1, kMbYesNo = 4 };
enum : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// Shows a modal box; returns the pressed button.
int MsgBox(const std::string& text, int buttons = kMbOk, const std::string& caption = "");

struct MsgBoxRecord {
  std::string text;
  std::string caption;
  int buttons;
};
// The backend: the Qt dialog, or a recorder in the tests.
using MsgBoxHandler = std::function<int(const MsgBoxRecord&)>;
// The interactive dialog (Qt); not used in non-interactive mode.
void InstallMsgBoxHandler(MsgBoxHandler handler);
bool NonInteractive();

}  // namespace plat
