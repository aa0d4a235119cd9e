# The host build (build/host): the author tool for Linux, linked against Debian's own Boost and
# POCO, and the tests that pack, inspect and read launcher images on the host. It reads the
# Windows builds: ZIPSTART_PRODUCT_DIR holds the 32-bit product images, ZIPSTART_PROGRAMS_DIR the
# tree whose Windows programs this host runs (the same, or the 64-bit twin).
set(Boost_USE_STATIC_LIBS OFF)
find_package(Boost 1.74 EXACT REQUIRED COMPONENTS filesystem system locale)
find_package(Poco REQUIRED COMPONENTS Zip Foundation)

add_subdirectory(src)

include(cmake/zipstart_setup.cmake)
enable_testing()
add_subdirectory(tests/host)
