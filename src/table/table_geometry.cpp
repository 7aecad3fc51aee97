#include "table/table_geometry.h"

namespace mj {

// Filled in by the table-geometry module.
void ResetTileView() {}
// Filled in by the table-geometry module.
void ClearTable() {}

}  // namespace mj
