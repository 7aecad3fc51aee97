#include "data/shared_state.h"

#include "data/hand_results.h"
#include "data/hand_state.h"
#include "data/player_info.h"
#include "data/seat_record.h"
#include "data/tile_flow_state.h"

namespace mj {

void ResetAllSharedState() {
  ResetSeatRecords();
  ResetPlayerInfoState();
  ResetHandState();
  ResetHandResults();
  ResetTileFlowState();
}

}  // namespace mj
