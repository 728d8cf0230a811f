// Compiles only when the target may see the real arithmetic.
#include "real/real6.hpp"
