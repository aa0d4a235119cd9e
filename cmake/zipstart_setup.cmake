# zipstart_add_setup(NAME <name> PAYLOAD_DIR <dir> RUN <path> [ARGS <text>] [OUTPUT <file>]
#                    [VERSION <A.B.C.D>] [ICON <file.ico>] [PRODUCT <text>] [COMPANY <text>]
#                    [DESCRIPTION <text>] [COPYRIGHT <text>] [PROGRESS <title>]
#                    [ELEVATION asInvoker|highestAvailable|requireAdministrator] [STUB <launcher.exe>]
#                    [COMPRESS <method>] [LEVEL <n>] [PACKER <program>])
#
# Adds the target <name>, which packs the folder PAYLOAD_DIR into a setup launcher that starts RUN
# (OUTPUT, by default <name>.exe in the current binary folder). PACKER is the zipstart program
# (default: the variable ZIPSTART_PACKER, else the `zipstart` target of this build, else the
# installed one that find_package(zipstart) names); STUB defaults to the launcher the packer finds
# (see its --stub); ELEVATION is the level every manifest asks for (pack's --elevation). COMPRESS
# and LEVEL pass --compress and --level (without them, pack's defaults: zstd entries, level 19).
# The setup is packed again whenever a payload file changes.
function(zipstart_add_setup)
  set(values NAME PAYLOAD_DIR RUN ARGS OUTPUT VERSION ICON PRODUCT COMPANY DESCRIPTION COPYRIGHT PROGRESS ELEVATION
             STUB COMPRESS LEVEL PACKER)
  cmake_parse_arguments(PARSE_ARGV 0 SETUP "" "${values}" "")
  foreach(required NAME PAYLOAD_DIR RUN)
    if(NOT SETUP_${required})
      message(FATAL_ERROR "zipstart_add_setup: ${required} is required")
    endif()
  endforeach()
  if(NOT SETUP_OUTPUT)
    set(SETUP_OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${SETUP_NAME}.exe)
  endif()
  if(NOT SETUP_PACKER)
    if(ZIPSTART_PACKER)
      set(SETUP_PACKER ${ZIPSTART_PACKER})
    elseif(TARGET zipstart)
      set(SETUP_PACKER $<TARGET_FILE:zipstart>)
    elseif(TARGET zipstart::zipstart)
      set(SETUP_PACKER $<TARGET_FILE:zipstart::zipstart>)
    else()
      message(FATAL_ERROR "zipstart_add_setup: no packer; call find_package(zipstart) or give PACKER")
    endif()
  endif()

  set(command ${SETUP_PACKER} pack ${SETUP_PAYLOAD_DIR} --run ${SETUP_RUN} -o ${SETUP_OUTPUT})
  foreach(option ARGS STUB ICON VERSION PRODUCT COMPANY DESCRIPTION COPYRIGHT PROGRESS ELEVATION COMPRESS LEVEL)
    if(DEFINED SETUP_${option})
      string(TOLOWER "--${option}" flag)
      list(APPEND command ${flag} ${SETUP_${option}})
    endif()
  endforeach()

  file(GLOB_RECURSE payload_files CONFIGURE_DEPENDS ${SETUP_PAYLOAD_DIR}/*)
  add_custom_command(OUTPUT ${SETUP_OUTPUT}
    COMMAND ${command}
    DEPENDS ${payload_files} ${SETUP_STUB} ${SETUP_ICON}
    COMMENT "Packing ${SETUP_NAME}"
    VERBATIM)
  add_custom_target(${SETUP_NAME} ALL DEPENDS ${SETUP_OUTPUT})
endfunction()
