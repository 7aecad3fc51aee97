// A table window on the test backends with the chat wired to it, an own seat,
// four players and an application folder of its own for "chat.ini".
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/chat_state.h"
#include "data/message_frame.h"
#include "data/player_info.h"
#include "data/seat_record.h"
#include "data/send_queue.h"
#include "data/startup_state.h"
#include "platform/process.h"
#include "platform/process_for_tests.h"
#include "platform/text.h"
#include "support/game_fixture.h"
#include "window/chat_input.h"
#include "window/huifu_form.h"
#include "window/main_form.h"
#include "window/speak_box.h"
#include "window/talk_form.h"

namespace testsupport {

class ChatFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    mj::ResetChatState();
    static int serial = 0;
    appDir = std::filesystem::temp_directory_path() /
             ("mj-chat-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(appDir);
    plat::SetAppPathForTests(appDir.string());
    form = std::make_unique<mj::TableWindow>();
    mj::WireChatControls(*form);
    mj::ChatReady = -1;
    mj::ScaleX = 1;
    mj::ScaleY = 1;
    // Own seat south (4): east (8) sits right, west (2) left, north (1) on top.
    mj::SeatRecord[0].SeatCode = 4;
    const char* names[] = {"张三", "李四", "王五", "赵六"};
    for (int r = 0; r <= 3; ++r) mj::PlayerInfo[r].Nickname = names[r];
    mj::PlayerInfo[0].Tag = "VIP";
  }
  void TearDown() override {
    form.reset();
    plat::SetAppPathForTests("");
    std::filesystem::remove_all(appDir);
    mj::ResetChatState();
    GameFixture::TearDown();
  }

  // Writes "chat.ini" into the application folder, GBK with CRLF line ends.
  void WriteChatIni(const std::string& text) {
    std::vector<uint8_t> bytes;
    for (uint8_t b : plat::Utf8ToGbk(text)) {
      if (b == '\n') bytes.push_back('\r');
      bytes.push_back(b);
    }
    std::ofstream((appDir / "chat.ini").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Every frame queued so far, oldest first.
  std::vector<mj::MessageFrame> Queued() {
    std::vector<mj::MessageFrame> out;
    mj::MessageFrame f;
    while (mj::TakeQueuedFrame(f)) out.push_back(f);
    return out;
  }

  // The chat text of a queued frame, decoded.
  static std::string FrameText(const mj::MessageFrame& f) { return plat::GbkFieldToUtf8(f.data() + 16, 200); }

  void PressEnter() {
    int key = 13;
    form->Chat.KeyPress(0, key);
  }

  std::filesystem::path appDir;
  std::unique_ptr<mj::TableWindow> form;
};

}  // namespace testsupport
