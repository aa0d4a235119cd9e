# find_package(zipstart): zipstart_add_setup() with the zipstart program of this installation,
# which finds its own launcher, so that a project names neither PACKER nor STUB. Installed as
# <prefix>/lib/cmake/zipstart/, beside zipstart_setup.cmake; the program is <prefix>/bin/zipstart.
get_filename_component(_zipstart_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET zipstart::zipstart)
  add_executable(zipstart::zipstart IMPORTED)
  set_target_properties(zipstart::zipstart PROPERTIES IMPORTED_LOCATION "${_zipstart_prefix}/bin/zipstart")
endif()
unset(_zipstart_prefix)
include(${CMAKE_CURRENT_LIST_DIR}/zipstart_setup.cmake)
