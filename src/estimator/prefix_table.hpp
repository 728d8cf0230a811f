// The prefix-count table: how many inside x-seeds (point_inside_exact) lie on the cycle below
// each block edge, for each parity of position.
//
// A run's x-seeds sit at every second position, so each parity class is a cycle of its own:
// index i of class r is position 2i + r, for i in [0, 2^31). The class is cut into blocks of
// block_points indices; block_inside holds the inside count of each block, and group_inside the
// inside count below every group_blocks-th block edge. A count below any edge is then one
// group entry plus at most group_blocks - 1 block entries.
//
// Choice of sizes. A query counts the points between an end of the run and the nearer block
// edge directly, at most block_points / 2 per end, so its cost is bounded by block_points
// points of the kernel (about 1.8 ns each on one core, no vector unit). The table's size is
// 2 classes x (blocks x 2 bytes + groups x 4 bytes); a 16-bit entry per block holds any block
// count (at most block_points < 2^16), and the 32-bit groups add 1/32 to that.
//   block_points = 18432: 116'509 blocks and 1'821 groups per class, 480'604 bytes in all,
//                         within the 512 KB allowed; a query counts at most 18'432 points
//                         (about 34 us), within the 50 us allowed.
// Half the block size would double the table; 32-bit entries per block would too.
//
// The tables are generated from the classifier by mcpi-prefix-table (prefix_table_build.hpp)
// and committed as C++ source, so a cross build compiles them without running a program of the
// host; the `exhaustive` test regenerates them and compares every entry and the source text.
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

// block_inside[r][b]: inside x-seeds at indices [b * block_points, + block_length(b)) of class r.
extern const std::uint16_t block_inside[2][class_blocks];
// group_inside[r][g]: inside x-seeds at indices below block edge g * group_blocks of class r.
extern const std::uint32_t group_inside[2][class_groups];

}  // namespace mcpi
