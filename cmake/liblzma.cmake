# zipstart_liblzma: liblzma for the LZMA entries' decoder. The Windows and fuzz trees link the
# static library that scripts/build-deps.sh built into ZIPSTART_DEPS_PREFIX (the Windows one holds
# the raw LZMA1 decoder only, so CMake's FindLibLZMA, which requires the encoders, would refuse
# it); the host tree links Debian's own (liblzma-dev).
if(ZIPSTART_FUZZ)
  set(zipstart_lzma_paths PATHS ${ZIPSTART_DEPS_PREFIX} NO_DEFAULT_PATH)
endif()
find_path(ZIPSTART_LZMA_INCLUDE_DIR lzma.h PATH_SUFFIXES include ${zipstart_lzma_paths} REQUIRED)
find_library(ZIPSTART_LZMA_LIBRARY NAMES lzma PATH_SUFFIXES lib ${zipstart_lzma_paths} REQUIRED)
add_library(zipstart_liblzma INTERFACE)
target_include_directories(zipstart_liblzma SYSTEM INTERFACE ${ZIPSTART_LZMA_INCLUDE_DIR})
target_link_libraries(zipstart_liblzma INTERFACE ${ZIPSTART_LZMA_LIBRARY})
# Without it, lzma.h declares its functions as imported from a DLL.
if(WIN32)
  target_compile_definitions(zipstart_liblzma INTERFACE LZMA_API_STATIC)
endif()
