# The host build (build/host): the author tool for Linux, linked against Debian's own Boost, POCO
# and zstd, and the tests that pack, inspect and read launcher images on the host. It reads the
# Windows builds: ZIPSTART_PRODUCT_DIR holds the 32-bit product images, ZIPSTART_PROGRAMS_DIR the
# tree whose Windows programs this host runs (the same, or the 64-bit twin).

# Hardened as Debian builds its own programs (dpkg-buildflags): this tool is what the .deb ships.
add_compile_options(-fstack-protector-strong -D_FORTIFY_SOURCE=2)
add_link_options(-Wl,-z,relro -Wl,-z,now)

set(Boost_USE_STATIC_LIBS OFF)
find_package(Boost 1.74 EXACT REQUIRED COMPONENTS filesystem system locale)
find_package(Poco REQUIRED COMPONENTS Zip Foundation)
find_package(zstd REQUIRED CONFIG)
set(zipstart_zstd zstd::libzstd_shared)
include(cmake/build_identity.cmake)

add_subdirectory(src)

include(cmake/zipstart_setup.cmake)
enable_testing()
add_subdirectory(tests/host)
