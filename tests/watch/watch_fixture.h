// The spectator's table on the test backends: the tile-flow fixture's cleared
// table in watch mode, with the seat labels loaded and the face pictures of
// the test provider.
#pragma once

#include <cstring>
#include <string>

#include "connection/dispatcher.h"
#include "data/hand_start_state.h"
#include "data/message_frame.h"
#include "data/player_info.h"
#include "data/seating_state.h"
#include "data/table_state.h"
#include "support/tile_flow_fixture.h"

namespace testsupport {

class WatchFixture : public TileFlowFixture {
 protected:
  void OpenWatch(float scale = 1.0f) {
    Open(scale);
    mj::WatchMode = -1;
    // Every other picture resource: faces, words, dice, buttons.
    for (int id = 100; id <= 700; ++id)
      if ((id < 141 || id > 160) && (id < 201 || id > 380)) pictures.Add("GIF", std::to_string(id), 40, 40);
    for (int i = 1; i <= 3; ++i) {
      if (!form->Nid.Exists(i)) form->Nid.Load(i);
      if (!form->Cash.Exists(i)) form->Cash.Load(i);
      if (!form->Level.Exists(i)) form->Level.Load(i);
    }
    for (int i = 1; i <= 2; ++i)
      if (!form->Speak.Exists(i)) form->Speak.Load(i);
    // What the hand start and its shows reach.
    for (int i = 1; i <= 3; ++i)
      if (!form->OK.Exists(i)) form->OK.Load(i);
    for (int i = 1; i <= 8; ++i)
      if (!form->AnNiu.Exists(i)) form->AnNiu.Load(i);
    for (int i = 1; i <= 15; ++i)
      if (!form->SZ_Image.Exists(i)) form->SZ_Image.Load(i);
    for (int i = 0; i <= 15; ++i) mj::LoadGifResource(form->SZ_Image[i], mj::DiceGifIds[i]);
  }

  struct Player {
    int seat;  // byte 6 as sent
    double id;
    std::string nick, login, face = "m1";
    int coins = 0;
    int wealth = 0;
  };
  // A player-information frame as the server sends it.
  static mj::MessageFrame InfoFrame(const Player& p) {
    mj::MessageFrame f;
    f.Fill(0);
    f[3] = 20;
    f[6] = static_cast<uint8_t>(p.seat);
    std::memcpy(&f[16], p.nick.data(), std::min<std::size_t>(p.nick.size(), 32));
    std::memcpy(&f[48], p.face.data(), std::min<std::size_t>(p.face.size(), 16));
    std::memcpy(&f[168], p.login.data(), std::min<std::size_t>(p.login.size(), 16));
    auto amount = [&f](int at, double v) {
      auto u = static_cast<unsigned long long>(v);
      for (int i = 0; i < 8; ++i, u >>= 8) f[at + i] = static_cast<uint8_t>(u & 0xFF);
    };
    amount(96, p.coins);
    amount(226, p.id);
    for (int i = 0; i < 4; ++i) f[234 + i] = static_cast<uint8_t>(static_cast<uint32_t>(p.wealth) >> (8 * i));
    return f;
  }
  // The frame dispatched as the receive step would.
  void Dispatch(const mj::MessageFrame& f) {
    mj::Msg = f;
    mj::info = mj::InfoRecord{};
    mj::info.code = f[3];
    mj::info.seatBit = f[6] & 15;
    for (int k = 0; k < 4; ++k) mj::info.value[k] = f[9 + 2 * k];
    mj::DispatchServerMessage(mj::info);
  }
  // The picture resource id an image shows (-1 none).
  static int PictureId(const plat::Image& image) {
    const plat::PictureRef& p = image.Picture();
    return p ? std::stoi(p->Source().substr(4)) : -1;
  }
};

}  // namespace testsupport
