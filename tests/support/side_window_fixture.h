// A loaded table for the side windows and the keys and buttons that open them:
// the function-button and sound-caption pictures of the test provider, and a
// stand-in lobby window on the real socket folder that records what the table
// window tells it. The side windows the tests open are unloaded after each.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window_messages.h"
#include "support/fake_pictures.h"
#include "support/table_client_fixture.h"
#include "window/huifu_form.h"
#include "window/talk_form.h"

namespace testsupport {

class SideWindowFixture : public TableClientFixture {
 protected:
  void SetUp() override {
    TableClientFixture::SetUp();
    pictures = std::make_unique<FakePictures>();
    for (int id = 130; id <= 137; ++id) pictures->Add("GIF", std::to_string(id), 64, 26);
    for (int i = 0; i <= 3; ++i) pictures->Add("DESIGN", "soundcaption" + std::to_string(i), 91, 35);
    lobby.OnMessage = [this](const plat::WindowMessage& m) { received.push_back(m); };
    ASSERT_TRUE(lobby.Bind("Quorrin山庄"));
    lobbyAtLoad = false;
    ASSERT_FALSE(Load(PlayerLine()));
  }
  void TearDown() override {
    mj::UnloadTalk();
    mj::UnloadHuifu();
    TableClientFixture::TearDown();
    pictures.reset();
  }
  // The commands the lobby window received since the last call.
  std::vector<uint32_t> Lobby() {
    lobby.ReadPending();
    std::vector<uint32_t> out;
    for (const auto& m : received) out.push_back(m.wParam);
    received.clear();
    return out;
  }

  std::unique_ptr<FakePictures> pictures;
  plat::MessageWindow lobby;
  std::vector<plat::WindowMessage> received;
};

}  // namespace testsupport
