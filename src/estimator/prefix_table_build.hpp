// Building the prefix-count table from the classifier: every one of the 2^32 positions of the
// cycle, counted by the kernel on all cores, and the table written as C++ source.
//
// The generator program (mcpi-prefix-table) and the `exhaustive` test use this; the shipped
// program only reads the committed result.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "estimator/prefix_table.hpp"

namespace mcpi {

struct PrefixTable {
  std::vector<BlockGroup> groups[2];  // class_groups entries per class
};

/*----------------------------------------------------------------------------
| Counts every block of both classes with count_inside, on `threads` threads
| (0: one per core).
*----------------------------------------------------------------------------*/
PrefixTable build_prefix_table(unsigned threads = 0);

/*----------------------------------------------------------------------------
| The source text of prefix_table.cpp for the table: the array of
| prefix_table.hpp, every entry a decimal integer, so the compiled values do
| not depend on the byte order of the machine that generated them.
*----------------------------------------------------------------------------*/
void write_prefix_table_source(const PrefixTable& table, std::ostream& out);

}  // namespace mcpi
