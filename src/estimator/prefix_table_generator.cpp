// mcpi-prefix-table: derives the prefix-count table from the classifier and writes it as C++
// source, to the file named by the argument or to standard output.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "estimator/prefix_table_build.hpp"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: mcpi-prefix-table [OUTPUT]\n");
    return 2;
  }
  const mcpi::PrefixTable table = mcpi::build_prefix_table();
  if (argc == 1) {
    mcpi::write_prefix_table_source(table, std::cout);
    return std::cout.flush() ? 0 : 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  mcpi::write_prefix_table_source(table, out);
  out.close();
  if (!out) {
    std::fprintf(stderr, "mcpi-prefix-table: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
