# The build's identity, "zipstart 1.0.0 (Boost 1.74.0, POCO 1.11.0, zlib 1.2.13, zstd 1.5.4)": this tree's
# version and those of the libraries it links, as the tool's --version prints it and the launcher's
# version block carries it. Made of versions only, so two builds of the same tree agree wherever
# and whenever they run.
find_package(ZLIB REQUIRED)
set(ZIPSTART_BUILD_IDENTITY
    "zipstart ${PROJECT_VERSION} (Boost ${Boost_VERSION_STRING}, POCO ${Poco_VERSION}, zlib ${ZLIB_VERSION_STRING}, zstd ${zstd_VERSION})")
set(ZIPSTART_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_identity.h.in ${ZIPSTART_GENERATED_DIR}/zipstart/build_identity.h @ONLY)
include_directories(${ZIPSTART_GENERATED_DIR})
