// A table window laid out as start-up lays it out, on test pictures under
// every resource id, with helpers that build the seating and hand frames and
// hand them to their handlers as the dispatcher does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/message_frame.h"
#include "data/startup_state.h"
#include "platform/text.h"
#include "platform/window_messages.h"
#include "support/fake_pictures.h"
#include "support/table_client_fixture.h"
#include "table/picture_resources.h"
#include "window/main_form.h"
#include "window/table_layout.h"

namespace testsupport {

// The fields of a player-information frame that the tests set.
struct PlayerFields {
  int seat = 15;
  std::string login = "alice";
  std::string nickname = "Alice";
  std::string face = "m1";
  int sex = 1;
  double coins = 1000;
  std::string level = "一级";
  std::string tag = "新手";
  bool ready = false;
  int32_t wealth = 0;
};

inline void PutBytes(mj::MessageFrame& f, int at, const std::vector<uint8_t>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) f[at + static_cast<long long>(i)] = bytes[i];
}
inline void PutText(mj::MessageFrame& f, int at, const std::string& utf8) { PutBytes(f, at, plat::Utf8ToGbk(utf8)); }
inline void PutLE(mj::MessageFrame& f, int at, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline mj::MessageFrame PlayerFrame(const PlayerFields& p) {
  mj::MessageFrame f;
  f.Fill(0);
  f[3] = 20;
  f[6] = static_cast<uint8_t>(p.seat);
  PutText(f, 16, p.nickname);
  PutText(f, 48, p.face);
  f[64] = static_cast<uint8_t>(p.sex);
  PutLE(f, 96, static_cast<uint64_t>(p.coins), 8);
  PutText(f, 112, p.level);
  PutText(f, 168, p.login);
  PutText(f, 184, p.tag);
  f[208] = p.ready ? 1 : 0;
  PutLE(f, 234, static_cast<uint32_t>(p.wealth), 4);
  return f;
}

class SeatingFixture : public TableClientFixture {
 protected:
  void SetUp() override {
    TableClientFixture::SetUp();
    pictures = std::make_unique<FakePictures>();
    for (int id = 100; id <= 700; ++id) pictures->Add("GIF", std::to_string(id), 10, 10);
    mj::LobbyWindowTitle = "";  // no lobby unless a test binds one
  }
  void TearDown() override {
    form.reset();
    pictures.reset();
    TableClientFixture::TearDown();
  }

  template <typename T>
  static void Grow(plat::ControlArray<T>& array, int last) {
    for (long long i = array.UBound() + 1; i <= last; ++i) array.Load(i);
  }

  // The window at a scale with the array elements of the start-up layout.
  void Open(float scale = 1.0f) {
    mj::ScaleX = mj::ScaleY = scale;
    form = std::make_unique<mj::TableWindow>();
    mj::InitResourceIds();
    mj::LayoutSeatsAndButtons();
    mj::LayoutTableControls();
    Grow(form->Tou, 3);
    Grow(form->Nid, 3);
    Grow(form->Cash, 3);
    Grow(form->Level, 3);
    Grow(form->OK, 3);
    Grow(form->AnNiu, 8);
    Grow(form->Operation, 4);
    Grow(form->MJ_Image, 135);
    Grow(form->SZ_Image, 15);
    for (int i = 0; i <= 15; ++i) mj::LoadGifResource(form->SZ_Image[i], mj::DiceGifIds[i]);
  }

  // The frame into Msg and its header into info, as the receive step leaves them.
  static void Take(const mj::MessageFrame& f) {
    mj::Msg = f;
    mj::info.code = f[3];
    mj::info.seatBit = f[6] & 15;
    for (int i = 0; i <= 3; ++i) mj::info.value[i] = f[9 + 2 * i];  // the low byte of each value
  }

  static mj::MessageFrame HeaderFrame(int code, int seat, std::vector<int> values = {}) {
    mj::MessageFrame f;
    f.Fill(0);
    f[3] = static_cast<uint8_t>(code);
    f[6] = static_cast<uint8_t>(seat);
    for (std::size_t i = 0; i < values.size() && i < 4; ++i)
      f[9 + 2 * static_cast<long long>(i)] = static_cast<uint8_t>(values[i]);
    return f;
  }

  // The source key of the picture an image shows ("GIF/126"), empty for none.
  static std::string PictureOf(const plat::Image& image) { return image.Picture() ? image.Picture()->Source() : ""; }
  static std::string Gif(int id) { return "GIF/" + std::to_string(id); }

  std::unique_ptr<FakePictures> pictures;
};

// A lobby window that records what the client posts to it.
struct RecordingLobby {
  explicit RecordingLobby(const std::string& title) {
    mj::LobbyWindowTitle = title;
    window.OnMessage = [this](const plat::WindowMessage& m) { received.push_back(m); };
    window.Bind(title);
  }
  std::vector<plat::WindowMessage> Drain() {
    window.ReadPending();
    return received;
  }
  plat::MessageWindow window;
  std::vector<plat::WindowMessage> received;
};

}  // namespace testsupport
