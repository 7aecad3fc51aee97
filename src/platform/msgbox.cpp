/*
 * Answers a message box from the first source that will: the recorder, then the installed handler,
 * and failing both a line on standard error with a default answer.
 */
#include "platform/msgbox.h"
#include "platform/msgbox_for_tests.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {
MsgBoxHandler& Handler() {
  static MsgBoxHandler h;
  return h;
}
MsgBoxHandler& Recorder() {
  static MsgBoxHandler h;
  return h;
}
int DefaultAnswer(int buttons) {
  if (buttons == kMbYesNo) return kIdYes;
  return kIdOk;
}
}  // namespace

bool NonInteractive() {
  const char* v = std::getenv("MJ_NONINTERACTIVE");
  return v && std::strcmp(v, "1") == 0;
}

void InstallMsgBoxHandler(MsgBoxHandler handler) { Handler() = std::move(handler); }
void InstallMsgBoxRecorder(MsgBoxHandler recorder) { Recorder() = std::move(recorder); }

int MsgBox(const std::string& text, int buttons, const std::string& caption) {
  const MsgBoxRecord rec{text, caption, buttons};
  if (Recorder()) {
    const int answer = Recorder()(rec);
    // Button ids start at 1, so 0 or less leaves the box unanswered and lets the next source
    // decide.
    if (answer > 0) return answer;
  }
  if (Handler() && !NonInteractive()) return Handler()(rec);
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  return DefaultAnswer(buttons);
}

}  // namespace plat
