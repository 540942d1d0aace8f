# The browser build: the client's libraries and the page's program (app/web), compiled by
# emcc. Its C libraries (SDL2 and friends, zlib, OpenSSL's libcrypto) come from
# FINSHOT_WEB_DEPS (scripts/web-deps builds them); header-only libraries are the system's.
# Platforms that have no browser form are left out or swapped (X.web.cpp, see
# FinshotLibrary.cmake).
set(FINSHOT_WEB_DEPS "" CACHE PATH "Folder the browser build's C libraries are installed in")
if(NOT EXISTS "${FINSHOT_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "FINSHOT_WEB_DEPS (${FINSHOT_WEB_DEPS}) has no libSDL2.a: build with scripts/web")
endif()
set(deps ${FINSHOT_WEB_DEPS})

# ccache as for the desktop build (the toolchain's search would not find a host program).
find_program(FINSHOT_CCACHE ccache NO_CMAKE_FIND_ROOT_PATH)
if(FINSHOT_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${FINSHOT_CCACHE})
endif()

# The system's header-only libraries, each through a link of its own, so that nothing else
# of /usr/include (the host's C library) is seen by emcc.
set(host_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${host_include})
foreach(dir nlohmann spdlog fmt)
  if(NOT EXISTS ${host_include}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${host_include}/${dir} SYMBOLIC)
  endif()
endforeach()

function(finshot_web_target name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${ARGN})
endfunction()
finshot_web_target(nlohmann_json::nlohmann_json ${host_include})
finshot_web_target(spdlog::spdlog ${host_include})
# Header-only here: Debian's spdlog and fmt are compiled for the host.
target_compile_definitions(spdlog::spdlog INTERFACE FMT_HEADER_ONLY SPDLOG_NO_TLS)
finshot_web_target(OpenSSL::Crypto ${deps}/include)
target_link_libraries(OpenSSL::Crypto INTERFACE ${deps}/lib/libcrypto.a)
finshot_web_target(ZLIB::ZLIB ${deps}/include)
target_link_libraries(ZLIB::ZLIB INTERFACE ${deps}/lib/libz.a)
finshot_web_target(PkgConfig::SDL2_CORE ${deps}/include/SDL2 ${deps}/include)
target_link_libraries(PkgConfig::SDL2_CORE INTERFACE ${deps}/lib/libSDL2.a)
finshot_web_target(PkgConfig::SDL2_TTF ${deps}/include/SDL2)
target_link_libraries(PkgConfig::SDL2_TTF INTERFACE ${deps}/lib/libSDL2_ttf.a ${deps}/lib/libfreetype.a
  PkgConfig::SDL2_CORE ZLIB::ZLIB)
finshot_web_target(PkgConfig::SDL2_IMAGE ${deps}/include/SDL2)
target_link_libraries(PkgConfig::SDL2_IMAGE INTERFACE ${deps}/lib/libSDL2_image.a PkgConfig::SDL2_CORE)
finshot_web_target(PkgConfig::SDL2 ${deps}/include/SDL2)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${deps}/lib/libSDL2_mixer.a PkgConfig::SDL2_TTF
  PkgConfig::SDL2_IMAGE PkgConfig::SDL2_CORE)
# No browser form, or replaced by the browser's own: empty here.
foreach(none Threads::Threads CURL::libcurl Boost::headers Boost::locale ICU::uc ICU::i18n
             PkgConfig::LIBNOTIFY PkgConfig::ALSA)
  add_library(${none} INTERFACE IMPORTED GLOBAL)
endforeach()

# What libc++ 13 lacks of C++20, for the code as it is written for the desktop.
add_compile_options(-isystem ${CMAKE_SOURCE_DIR}/compat/libcxx13
  "SHELL:-include ${CMAKE_SOURCE_DIR}/compat/libcxx13/Compat.h")
# Coroutines come from <experimental/coroutine> there (compat/libcxx13/coroutine), which clang 14
# warns about on every coroutine; that is the toolchain's only form of them.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

enable_testing()
add_subdirectory(platform)
add_subdirectory(engine)
add_subdirectory(model)
add_subdirectory(client)
add_subdirectory(app/web)

# The browser forms of the libraries' pieces, checked under node (ctest web.browser_forms).
add_executable(finshot_web_browser_forms ${CMAKE_SOURCE_DIR}/tests/web/compat/BrowserFormsTest.cpp)
set_target_properties(finshot_web_browser_forms PROPERTIES OUTPUT_NAME browser-forms-test SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_include_directories(finshot_web_browser_forms PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(finshot_web_browser_forms PRIVATE finshot_client_core)
target_link_options(finshot_web_browser_forms PRIVATE -O1 -sALLOW_MEMORY_GROWTH=1
  "SHELL:-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']")
