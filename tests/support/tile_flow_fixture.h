// A cleared table on the test backends for the tile flow: the window with the
// elements its layout loads, the hand input wired, tile and claim-button
// pictures of the test provider, the own seat east, and the table reset as at
// a hand start.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "data/gang_records.h"
#include "data/hand_state.h"
#include "data/seat_record.h"
#include "data/shared_state.h"
#include "data/startup_state.h"
#include "data/table_geometry_state.h"
#include "data/tile_flow_state.h"
#include "support/fake_pictures.h"
#include "support/table_client_fixture.h"
#include "support/tiles.h"
#include "table/picture_resources.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "window/hand_input.h"
#include "window/main_form.h"
#include "window/talk_form.h"

namespace testsupport {

class TileFlowFixture : public TableClientFixture {
 protected:
  void Open(float scale = 1.0f) {
    mj::ResetAllSharedState();
    mj::ScaleX = mj::ScaleY = scale;
    for (int id = 141; id <= 160; ++id) pictures.Add("GIF", std::to_string(id), 50, 71);
    for (int id = 201; id <= 380; ++id) pictures.Add("GIF", std::to_string(id), 36, 50);
    mj::InitResourceIds();
    form = std::make_unique<mj::TableWindow>();
    for (int i = 1; i <= 135; ++i) form->MJ_Image.Load(i).ZOrder(0);
    form->MJ_Image[0].ZOrder(0);
    for (int i = 1; i <= 4; ++i) form->Operation.Load(i);
    for (int i = 1; i <= 3; ++i) form->Tou.Load(i).Move(350 * scale, 15 * scale);
    mj::WireHandInput(*form);
    for (int r = 0; r <= 3; ++r) mj::SeatRecord[r].SeatCode = kSeatCode[r];
    mj::ResetTileView();
    mj::ClearTable();
    mj::ResetTableState();
    mj::WallHead = 0;
    mj::WallTail = 100;
    mj::WallTailMarkA = 100;
    mj::WallTailMarkB = 99;
    mj::AnNiuPressed[2] = -1;
  }

  // The tile picture index an image shows (-1 none).
  int PictureOf(int image) const {
    const plat::PictureRef& p = form->MJ_Image[image].Picture();
    if (!p) return -1;
    return std::stoi(p->Source().substr(4)) - 201;
  }
  // Position in the table area's stacking order, larger is nearer the front.
  long ZOf(int image) const {
    const auto& z = form->Pic1.ZList();
    return std::find(z.begin(), z.end(), &form->MJ_Image[image]) - z.begin();
  }
  plat::Image& Img(int image) const { return form->MJ_Image[image]; }

  // The own seat's hand as after the deal: tiles in slots 4.., images from
  // the wall head, standing at the hand's places.
  void GiveOwnHand(std::initializer_list<int> tiles);

  FakePictures pictures;
};

inline void TileFlowFixture::GiveOwnHand(std::initializer_list<int> tiles) {
  mj::SeatRec& own = mj::SeatRecord[0];
  int v = own.FirstConcealed;
  mj::UnitSizeX[0] = 48 * mj::ScaleX;
  mj::UnitSizeY[0] = 78 * mj::ScaleY;
  for (int t : tiles) {
    own.Slot[v].state = mj::kSlotConcealed;
    own.Slot[v].tile = t;
    own.Slot[v].image = mj::WallHead;
    form->MJ_Image[mj::WallHead].Move(own.HandX + v * mj::UnitSizeX[0], own.HandY, mj::UnitSizeX[0], mj::UnitSizeY[0]);
    form->MJ_Image[mj::WallHead].SetVisible(true);
    mj::WallHead = mj::WallHead + 1;
    ++v;
  }
  own.ConcealedCount = static_cast<int>(tiles.size());
}

}  // namespace testsupport
