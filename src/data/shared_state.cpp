/*
 * Returns the client to its starting state by calling the reset of one module after another. It
 * keeps no state itself, so a module that gains shared state has to have its reset in this list,
 * or the values carry over from one test to the next. Windows are unloaded at both ends of the
 * run, around the resets of the plain data.
 */
#include "data/shared_state.h"

#include "connection/exit_notice.h"
#include "data/chat_state.h"
#include "data/claim_state.h"
#include "data/connection_state.h"
#include "data/gang_records.h"
#include "data/hand_results.h"
#include "data/hand_start_state.h"
#include "data/hand_state.h"
#include "data/lobby_link_state.h"
#include "data/login_state.h"
#include "data/message_frame.h"
#include "data/picture_tables.h"
#include "data/player_info.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/scheduler_state.h"
#include "data/seat_record.h"
#include "data/seating_state.h"
#include "data/sound_options.h"
#include "data/startup_state.h"
#include "data/table_geometry_state.h"
#include "data/table_state.h"
#include "data/tile_flow_state.h"
#include "data/wealth_state.h"
#include "settlement/record_boards.h"
#include "window/huifu_form.h"
#include "window/speak_box.h"
#include "window/table_input.h"
#include "window/talk_form.h"

namespace mj {

void ResetAllSharedState() {
  // The side windows first: they are shared state too, created on first use.
  UnloadSpeakBoxes();
  UnloadHuifu();
  UnloadTalk();
  UnloadFrmOtherExit();
  ResetSeatRecords();
  ResetChatState();
  ResetPlayerInfoState();
  ResetHandState();
  ResetHandResults();
  ResetTileFlowState();
  ResetMessageFrameState();
  // Covers the send and receive channels; the connect, countdown, watchdog and balloon channels
  // follow in ResetSchedulerChannels.
  ResetSchedulerState();
  ResetConnectionState();
  ResetSoundOptions();
  ResetPropState();
  // Also clears LoginFrame, which is stored with the start-up state and not with the message
  // frames reset above.
  ResetStartupState();
  ResetSchedulerChannels();
  ResetLobbyLinkState();
  ResetLoginState();
  ResetSeatingState();
  ResetHandStartState();
  ResetGangRecords();
  ResetPictureTables();
  ResetTableGeometryState();
  ResetWealthState();
  ResetClaimState();
  ResetTableStateGroup();
  UnloadRecordBoards();
  // The side windows made on first use go with the state they showed.
  UnloadTableSideWindows();
}

}  // namespace mj
