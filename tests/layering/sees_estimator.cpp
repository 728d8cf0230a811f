// Compiles only when the target may see the estimator.
#include "estimator/estimator.hpp"
