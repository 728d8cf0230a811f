// The table the sampler reads: the one compiled in.
#include "estimator/prefix_table.hpp"

namespace mcpi {

const PrefixGroups& prefix_table_in_use() {
  return prefix_table;
}

}  // namespace mcpi
