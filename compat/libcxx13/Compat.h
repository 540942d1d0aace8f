#pragma once
// Included first in every browser translation unit (cmake/Web.cmake): the pieces of C++20
// that the browser toolchain's libc++ 13 lacks, in the shape the standard gives them, so the
// code stays written for the desktop's library. Nothing here is seen by the desktop build.
#ifdef __cplusplus
#include <version>
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include "AtomicSharedPtr.h"
#include "BitCast.h"
#include "FloatCharconv.h"
#endif
#endif
