// The page's program without the prefix-count table in its code: the table comes as data, which
// the page fetches (or reads from a script, from disk) while the dialogue runs, and copies into
// this instance's memory when a run first needs it. The data is prefix_table's entries in the
// order of the array, each group its 32-bit count and then its 64 16-bit counts, little-endian:
// the layout of BlockGroup in WebAssembly's memory.
#include <emscripten.h>

#include "estimator/prefix_table.hpp"

static_assert(sizeof(mcpi::BlockGroup) == 132 && alignof(mcpi::BlockGroup) == 4);

namespace mcpi {
namespace {

// The calls into the page: Module.mcpiPrefixTable is where this instance holds the table (0
// before it came); Module.mcpiLoadPrefixTable() waits until it holds it, and says where. The
// wait unwinds the WebAssembly stack, as a read does. Their bodies are JavaScript, which the C++
// formatter would break.
// clang-format off
EM_JS(const void*, host_prefix_table, (), { return Module.mcpiPrefixTable || 0; });

EM_ASYNC_JS(const void*, host_wait_for_prefix_table, (), {
  return await Module.mcpiLoadPrefixTable();
});
// clang-format on

}  // namespace

const PrefixGroups& prefix_table_in_use() {
  const void* table = host_prefix_table();
  if (table == nullptr) table = host_wait_for_prefix_table();
  return *static_cast<const PrefixGroups*>(table);
}

}  // namespace mcpi
