// ItemsGather with the size of its blocks and the helper threads it may use chosen by
// the caller, so that tests can make a short list span many blocks and be made ahead,
// and a narrow area be walked by the cells it holds.
#pragma once

#include <cstddef>
#include <optional>

#include "host/state.h"
#include "items/fault_codes.h"
#include "items/list_sheet.h"
#include "items/request_options.h"
#include "platform/excel/excel.h"

namespace quillary::items {

// An area whose used part is wider than this is walked by the cells it holds: a block
// of all its columns would outgrow memory on a sheet whose used range spans its width.
inline constexpr long kDenseColumns = 64;

struct GatherBlocks {
  // The source rows read at a time, and the Item rows written at a time; in a wide
  // area, the filled cells read at a time.
  long rows = kBlockRows;
  // The helper threads that make blocks ready ahead of the walk; by default as many as
  // are worth it for the blocks to walk (none for one block).
  std::optional<std::size_t> helpers;
  // Areas whose used part is wider are walked by the cells they hold.
  long denseColumns = kDenseColumns;
};

ItemFaultCode ItemsGather(host::State& s, const RequestOptions& o, const Text& listName, const xl::Range& area,
                          const GatherBlocks& blocks);

}  // namespace quillary::items
