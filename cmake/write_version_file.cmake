# Writes the version file of the installed CMake package, so that find_package(zipstart 1.0) takes
# this installation only where the major version matches.
# usage: cmake -DVERSION=1.0.0 -DOUTPUT=.../zipstart-config-version.cmake -P write_version_file.cmake
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${OUTPUT} VERSION ${VERSION} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
