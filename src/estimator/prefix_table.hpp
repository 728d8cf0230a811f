// The prefix-count table: how many inside x-seeds (point_inside_exact) lie on the cycle below
// each block edge, for each parity of position.
//
// A run's x-seeds sit at every second position, so each parity class is a cycle of its own:
// index i of class r is position 2i + r, for i in [0, 2^31). The class is cut into blocks of
// block_points indices, and the blocks into groups of group_blocks. Each group holds the
// inside count below its first block (32 bits) and the inside count of each of its blocks (16
// bits), side by side, so a count below any block edge is one group's entry plus at most
// group_blocks - 1 of its block entries, read from one place in memory: a query touches at
// most three such places, so it maps few pages of the table.
//
// Choice of sizes. A query counts the points between an end of the run and the nearer block
// edge directly, at most block_points / 2 per end, so its cost is bounded by block_points
// points of the kernel (about 1.9 ns each on one core, no vector unit). A 16-bit entry holds
// any block count (at most block_points < 2^16); the 32-bit group entries add 1/32 to that.
//   block_points = 18432: 116'509 blocks in 1'821 groups per class, 2 x 1'821 x 132 = 480'744
//                         bytes in all, within the 512 KB allowed; a query counts at most
//                         18'432 points (about 35 us), within the 50 us allowed.
// Half the block size would double the table; 32-bit entries per block would too.
//
// The table is generated from the classifier by mcpi-prefix-table (prefix_table_build.hpp) and
// committed as C++ source, integers in decimal, so a cross build compiles it without running a
// program of the host and whatever its byte order; the `exhaustive` test regenerates it and
// compares every entry and the source text.
#pragma once

#include <cstdint>

namespace mcpi {

inline constexpr std::uint64_t class_points = std::uint64_t{1} << 31;  // indices per parity
inline constexpr std::uint32_t block_points = 18432;
inline constexpr std::uint32_t class_blocks =
    static_cast<std::uint32_t>((class_points + block_points - 1) / block_points);
inline constexpr std::uint32_t group_blocks = 64;
inline constexpr std::uint32_t class_groups = class_blocks / group_blocks + 1;

// The number of indices of block b of a class; only the last block is shorter.
constexpr std::uint32_t block_length(std::uint32_t block) {
  const std::uint64_t start = std::uint64_t{block} * block_points;
  return static_cast<std::uint32_t>(class_points - start < block_points ? class_points - start
                                                                        : block_points);
}

struct BlockGroup {
  std::uint32_t inside_below;                // inside x-seeds below the group's first block
  std::uint16_t block_inside[group_blocks];  // inside x-seeds of each block; 0 past the last
};

// prefix_table[r][g]: group g of class r, blocks g * group_blocks and on.
extern const BlockGroup prefix_table[2][class_groups];

using PrefixGroups = BlockGroup[2][class_groups];

/*----------------------------------------------------------------------------
| The table the sampler reads: prefix_table (prefix_table_in_use.cpp). The
| page's program defines this function itself, giving the same entries taken
| as data when a run first needs them, so that its code loads without them;
| a definition in the program keeps the library's, and with it the compiled
| table, out of the program.
*----------------------------------------------------------------------------*/
const PrefixGroups& prefix_table_in_use();

}  // namespace mcpi
