# IPHLPAPI is not one of the DLLs Windows always takes from System32 (KnownDLLs): imported
# normally, a copy planted beside the launcher (say, in a Downloads folder) would be loaded first,
# and with the launcher's elevated rights. POCO only calls it to read a network card's address,
# which the launcher never asks for, so it is delay-loaded: loaded only if called, and then from
# System32 alone, because the launcher restricts the DLL search before anything else.
set(ZIPSTART_IPHLPAPI_DELAY ${CMAKE_BINARY_DIR}/libiphlpapi-delay.a)
execute_process(
  COMMAND ${ZIPSTART_TRIPLE}-dlltool --kill-at
          --input-def ${CMAKE_CURRENT_LIST_DIR}/iphlpapi-delay-${CMAKE_SYSTEM_PROCESSOR}.def
          --output-delaylib ${ZIPSTART_IPHLPAPI_DELAY}
  COMMAND_ERROR_IS_FATAL ANY)

get_target_property(poco_links Poco::Foundation INTERFACE_LINK_LIBRARIES)
list(TRANSFORM poco_links REPLACE "^iphlpapi$" "${ZIPSTART_IPHLPAPI_DELAY}")
set_target_properties(Poco::Foundation PROPERTIES INTERFACE_LINK_LIBRARIES "${poco_links}")
