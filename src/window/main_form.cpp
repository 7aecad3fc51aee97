#include "window/main_form.h"

#include "platform/controls.h"
#include "platform/event_loop.h"

namespace mj {

int RunTableClient(int, char**) {
  // The table window at its design size, frameless; closing it ends the client.
  plat::Form form("MainForm");
  form.Move(0, 0, 1024 * 15, 768 * 15);
  form.SetBackColor({0, 96, 48});
  bool closed = false;
  form.QueryClose = [&closed] { closed = true; };
  form.Show();
  while (!closed) plat::HandleEventsUntil(plat::NowMs() + 60000);
  return 0;
}

}  // namespace mj
