# How a launcher image is linked: GUI subsystem, wide entry, everything static.
#
# The header fields are spelled out rather than left to the linker's defaults, which are an older
# Windows (4.0) and a 2 MiB stack. A stack or heap size is a comma-separated pair, which -Wl would
# split into two arguments, so those go through -Xlinker; SHELL: keeps each -Xlinker next to its
# value when CMake de-duplicates options.
# The load configuration's symbol as the linker sees it: i686 names C symbols with a leading
# underscore.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(ZIPSTART_LOAD_CONFIGURATION_SYMBOL __load_config_used)
else()
  set(ZIPSTART_LOAD_CONFIGURATION_SYMBOL _load_config_used)
endif()

function(zipstart_add_launcher_image target)
  add_executable(${target} WIN32 ${PROJECT_SOURCE_DIR}/src/platform/win_main.cpp
                 ${PROJECT_SOURCE_DIR}/src/platform/load_configuration.cpp
                 ${PROJECT_SOURCE_DIR}/src/platform/terminate_handler.cpp ${ARGN})
  target_link_libraries(${target} PRIVATE zipstart_platform)
  # Linked with link-time optimisation (see the top CMakeLists.txt).
  set_target_properties(${target} PROPERTIES ZIPSTART_LAUNCHER_IMAGE ON)
  target_link_options(${target} PRIVATE
    -municode -mwindows -static -static-libgcc -static-libstdc++
    # Vista (6.0), the oldest system the manifest declares support for.
    -Wl,--major-subsystem-version,6,--minor-subsystem-version,0
    -Wl,--major-os-version,6,--minor-os-version,0
    # ASLR and NX are on by default, but named so that nobody drops them by accident:
    # --disable-reloc-section, for one, silently takes ASLR with it. Terminal-server awareness is
    # not a default; without it Windows would redirect the setup's writes on a terminal server.
    -Wl,--dynamicbase,--nxcompat,--tsaware
    # Sections page-aligned in the file as in memory: Wine maps such an image where it would
    # otherwise read it whole, 1.5 s for a 383 MiB payload; Windows maps both kinds alike.
    -Wl,--file-alignment,0x1000
    # Shallow recursion and small allocations: reserve 1 MiB, commit a page.
    "SHELL:-Xlinker --stack -Xlinker 0x100000,0x1000"
    "SHELL:-Xlinker --heap -Xlinker 0x100000,0x1000"
    # The symbol table would make builds of the same sources differ: dlltool names the
    # delay-load stubs' symbols after the import library's full path, which lies in the build
    # directory. Builds meant for a debugger keep their symbols.
    $<$<NOT:$<CONFIG:Debug,RelWithDebInfo>>:-s>
    # Only what is called: Boost is compiled with a section per function and object
    # (scripts/build-deps.sh). Nothing calls the load configuration, which the loader finds
    # through the header, so it is kept by name.
    -Wl,--gc-sections -Wl,--require-defined=${ZIPSTART_LOAD_CONFIGURATION_SYMBOL}
    # Link-time optimisation across the project's code, for size, in one partition: GCC 12.2 stops
    # with an internal error in its dead-store pass on some partitions of the launcher's code.
    -flto=auto -Os -flto-partition=one
    # Where the load configuration's address is read after linking (below).
    -Wl,-Map,$<TARGET_FILE:${target}>.map)
  # ld 2.40 links the load configuration (src/platform/load_configuration.cpp) in, but leaves the
  # header's load-configuration directory empty: the loader would never read it.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND /usr/bin/python3 -B ${PROJECT_SOURCE_DIR}/cmake/point_load_configuration.py
            $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.map
    VERBATIM)
endfunction()
