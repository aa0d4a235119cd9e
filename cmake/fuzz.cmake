# The fuzz tree (build/fuzz): the core built natively with clang and the instrumentation of
# cmake/sanitizers.cmake, against the POCO and zstd that scripts/build-deps.sh fuzz builds with the same
# instrumentation (ZIPSTART_DEPS_PREFIX) and Debian's own Boost; the libFuzzer target on the
# extraction path, and the test that replays every input that once broke it.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL Clang)
  message(FATAL_ERROR "The fuzz tree needs clang for libFuzzer: configure it with -DCMAKE_CXX_COMPILER=clang++")
endif()
if(NOT ZIPSTART_DEPS_PREFIX)
  message(FATAL_ERROR "The fuzz tree needs ZIPSTART_DEPS_PREFIX: the prefix that scripts/build-deps.sh fuzz prints")
endif()
include(cmake/sanitizers.cmake)

set(Boost_USE_STATIC_LIBS OFF)
find_package(Boost 1.74 EXACT REQUIRED COMPONENTS filesystem system locale)
# Only the sanitized POCO and zstd: Debian's own, which the host tree links, are installed too.
find_package(Poco REQUIRED COMPONENTS Zip Foundation PATHS ${ZIPSTART_DEPS_PREFIX} NO_DEFAULT_PATH)
find_package(zstd REQUIRED CONFIG PATHS ${ZIPSTART_DEPS_PREFIX} NO_DEFAULT_PATH)
set(zipstart_zstd zstd::libzstd_static)

# Of the sources, only what the fuzz target links is built.
add_subdirectory(src EXCLUDE_FROM_ALL)

include(cmake/hostile_corpus.cmake)
enable_testing()
add_subdirectory(tests/fuzz)
