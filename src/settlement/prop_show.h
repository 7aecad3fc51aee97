// What the scheduler calls of the prop plug-in host: the plug-in's members
// (called only while the plug-in runs), the prop messages and tip, and the
// treasure-chest show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/message_frame.h"
#include "platform/fixed_array.h"

namespace mj {

// One output the plug-in queued: kind 0 text, 1 tip, 2 frame, 3 head click,
// 4 key, 5 player card.
struct PropOutput {
  int kind = -1;
  std::string text;
  std::vector<uint8_t> bytes;
  std::vector<double> geometry;
  std::vector<double> parameters;
};

// The plug-in's members.
int PropCheckSendBuff();
void PropGetSendBuff(PropOutput& out);
int PropGetScoreInfo();
void PropInitShowNext(bool newHand);
void PropRecState(int kind, bool flag, int seat);
void PropSetKeyDown(int keyCode);
// The table's buttons and keys tell the plug-in that its store closes (2).
void PropSetBankState(int state);
// The table window was shown again: the plug-in moves its own windows back.
void PropFixBuffPos();
// The player leaves the table: the plug-in writes back the props in use (UpdataMyProp(False)).
void PropUpdataMyProp();

// Adds a prop text to the chat log and the system message list.
void AddPropMessage(const std::string& text);
// Shows the prop tip at the geometry (left, top, width, height).
void ShowPropTip(const std::string& text, const std::vector<double>& geometry,
                 const std::vector<double>& parameters);
// The prop show's reset for a new hand, at most once per hand.
void ResetPropShow();
// Starts the treasure-chest phase (or goes straight to the totals).
void PlayBaoXiang();
// -1 opens the other seats' picks; 0..4 opens that chest of the own group.
void OpenBaoXiang(int index);

}  // namespace mj
