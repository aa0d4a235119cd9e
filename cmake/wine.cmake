# How this tree's Windows programs run: under the Wine loader that matches their word size, in a
# prefix of the tree's own, through build/wine-run.sh (CTest's emulator, and the demo's runner).
# Debian's `wine` and `wineboot` commands always take the 32-bit loader when it is installed, so
# the loader is named here, and creates the prefix too. Debian installs both loaders beside the
# wineserver that serves either.
set(ZIPSTART_WINE_DIR /usr/lib/wine)
set(ZIPSTART_EMULATED_WINE "" CACHE PATH
    "Where the host cannot run 32-bit programs: the folder of 32-bit Wine under qemu-i386 (scripts/emulated-wine.sh)")
if(CMAKE_SYSTEM_PROCESSOR STREQUAL x86_64)
  set(ZIPSTART_WINEARCH win64)
  set(ZIPSTART_WINE_LOADER ${ZIPSTART_WINE_DIR}/wine64)
elseif(ZIPSTART_EMULATED_WINE)
  # The 32-bit images in a 64-bit prefix, as 64-bit Windows runs them: the host's wine64, copied
  # beside the emulated 32-bit loader, runs the 64-bit side natively and hands each 32-bit program
  # to that loader.
  set(ZIPSTART_WINEARCH win64)
  set(ZIPSTART_WINE_LOADER ${ZIPSTART_EMULATED_WINE}/usr/lib/wine/wine64)
else()
  set(ZIPSTART_WINEARCH win32)
  set(ZIPSTART_WINE_LOADER ${ZIPSTART_WINE_DIR}/wine)
endif()
set(ZIPSTART_WINESERVER ${ZIPSTART_WINE_DIR}/wineserver)

# A Wine session (one prefix's wineserver) draws on the display of the program that started it, or
# on none. The tree's prefix runs everything without a display; the tests of the progress window
# run on a virtual display in a prefix of their own (tests/run_on_display.sh).
set(ZIPSTART_DISPLAY_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix-display)
set(ZIPSTART_WINEPREFIX ${ZIPSTART_DISPLAY_WINEPREFIX})
set(ZIPSTART_WINE_DISPLAY keep)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run-display.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ZIPSTART_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(ZIPSTART_WINE_DISPLAY none)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
