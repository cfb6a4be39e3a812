#ifndef VELKP_MATHS_CHECK_H
#define VELKP_MATHS_CHECK_H

#include "utils/loghook.h"

#include <cstdlib>

// Precondition check of the geometry library: in builds with assertions it
// prints the assertion report and stops the program.
#ifdef NDEBUG
#define VELKP_CHECK(condition, message) ((void)0)
#else
#define VELKP_CHECK(condition, message)                                                                  \
    do {                                                                                                 \
        if (!(condition)) {                                                                              \
            ::tools::reportAssertion(#condition, message, __func__, __FILE__, __LINE__);                 \
            std::abort();                                                                                \
        }                                                                                                \
    } while (false)
#endif

#endif
