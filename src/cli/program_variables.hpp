// The program's variables, one set for the process. A host that embeds the program reads them
// while it runs: after the input statement they hold N, after the result the hit count.
#pragma once

#include "estimator/estimator.hpp"

namespace mcpi {

extern EstimatorVariables program_variables;

}  // namespace mcpi
