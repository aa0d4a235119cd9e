# How a launcher image is linked: GUI subsystem, wide entry, everything static.
function(zipstart_add_launcher_image target)
  add_executable(${target} WIN32 ${ARGN})
  target_link_libraries(${target} PRIVATE zipstart_platform)
  target_link_options(${target} PRIVATE -municode -mwindows -static -static-libgcc -static-libstdc++)
endfunction()
