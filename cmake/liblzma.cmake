# LibLZMA::LibLZMA: liblzma for the LZMA entries' decoder, with LibLZMA_VERSION set for the build
# identity. The Windows and fuzz trees link the static library that scripts/build-deps.sh built
# into ZIPSTART_DEPS_PREFIX (the Windows one holds the raw LZMA1 decoder only, so CMake's
# FindLibLZMA, which requires the encoders, would refuse it); the host tree links Debian's own
# (liblzma-dev).
if(ZIPSTART_FUZZ)
  set(zipstart_lzma_paths PATHS ${ZIPSTART_DEPS_PREFIX} NO_DEFAULT_PATH)
endif()
find_path(ZIPSTART_LZMA_INCLUDE_DIR lzma.h PATH_SUFFIXES include ${zipstart_lzma_paths} REQUIRED)
find_library(ZIPSTART_LZMA_LIBRARY NAMES lzma PATH_SUFFIXES lib ${zipstart_lzma_paths} REQUIRED)
file(STRINGS ${ZIPSTART_LZMA_INCLUDE_DIR}/lzma/version.h zipstart_lzma_version_lines
     REGEX "^#define LZMA_VERSION_(MAJOR|MINOR|PATCH) [0-9]+")
foreach(part MAJOR MINOR PATCH)
  string(REGEX REPLACE ".*LZMA_VERSION_${part} ([0-9]+).*" "\\1" zipstart_lzma_${part} "${zipstart_lzma_version_lines}")
endforeach()
set(LibLZMA_VERSION ${zipstart_lzma_MAJOR}.${zipstart_lzma_MINOR}.${zipstart_lzma_PATCH})
add_library(LibLZMA::LibLZMA UNKNOWN IMPORTED)
set_target_properties(LibLZMA::LibLZMA PROPERTIES IMPORTED_LOCATION ${ZIPSTART_LZMA_LIBRARY})
target_include_directories(LibLZMA::LibLZMA SYSTEM INTERFACE ${ZIPSTART_LZMA_INCLUDE_DIR})
# Without it, lzma.h declares its functions as imported from a DLL.
if(WIN32)
  target_compile_definitions(LibLZMA::LibLZMA INTERFACE LZMA_API_STATIC)
endif()
