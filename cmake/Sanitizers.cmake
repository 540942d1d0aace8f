# Instrumented builds, each in a build folder of its own (scripts/test --sanitize, scripts/fuzz).
set(FINSHOT_SANITIZE "" CACHE STRING "Sanitizers for the whole build: \"address;undefined\" or \"thread\"")
option(FINSHOT_FUZZ "Build the fuzz targets as libFuzzer programs (clang)" OFF)

if(FINSHOT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "FINSHOT_FUZZ needs clang (CXX=clang++)")
  endif()
  set(FINSHOT_SANITIZE "address;undefined")
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(FINSHOT_SANITIZE)
  list(JOIN FINSHOT_SANITIZE "," sanitizers)
  add_compile_options(-fsanitize=${sanitizers} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${sanitizers})
  if("undefined" IN_LIST FINSHOT_SANITIZE)
    # A finding fails the program instead of printing and going on.
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
endif()
