# The build's identities: this tree's version and those of the libraries a program links, made of
# versions only, so that two builds of the same tree agree wherever and whenever they run.
#   ZIPSTART_LAUNCHER_IDENTITY  "zipstart 1.0.0 (Boost 1.74.0, liblzma 5.4.1,
#                               zlib 1.2.13, zstd 1.5.4)": what the launcher
#                               images link (the core), carried in their own resource
#   ZIPSTART_BUILD_IDENTITY     "zipstart 1.0.0 (Boost 1.74.0, liblzma 5.4.1, POCO
#                               1.11.0, zlib 1.2.13, zstd 1.5.4)": what the author tool links,, which its --version prints
# Each list is read from the links of this tree's own targets, so a library linked later is named
# without an edit here. A library comes as an imported target of its package (find_package, or
# pkg_check_modules' PkgConfig::<PREFIX>), whose <Package>_VERSION_STRING or <Package>_VERSION
# names its version; an imported library that is neither stops the configuration. What those
# libraries link in turn is theirs to name, and plain names and files (the system's import
# libraries) are not libraries of ours.
set(ZIPSTART_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
include_directories(${ZIPSTART_GENERATED_DIR})

# How a package's namespace is shown where its project spells it otherwise.
set(zipstart_library_name_ZLIB zlib)
set(zipstart_library_name_Poco POCO)
set(zipstart_library_name_LibLZMA liblzma)
set(zipstart_library_name_LIBLZMA liblzma)
set(zipstart_library_name_ZSTD zstd)

# The version of the package behind namespace `package`, from the variables find_package set.
function(zipstart_package_version package out)
  string(TOUPPER ${package} upper)
  foreach(variable ${package}_VERSION_STRING ${package}_VERSION ${upper}_VERSION_STRING ${upper}_VERSION)
    if(DEFINED ${variable} AND NOT ${variable} STREQUAL "")
      set(${out} ${${variable}} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "The build identity names every library linked, but no ${package}_VERSION says which "
                      "${package} this is: find it with find_package, which sets it")
endfunction()

# Appends "Name version" of `item` when it is a library, else of every library it links, directly
# or through other targets of this tree, to the list `out`; `seen` keeps each target to one visit.
function(zipstart_collect_libraries item out seen)
  string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
  if(NOT TARGET ${item} OR item IN_LIST ${seen})
    return()
  endif()
  list(APPEND ${seen} ${item})
  set(package)
  get_target_property(imported ${item} IMPORTED)
  get_target_property(type ${item} TYPE)
  # pkg_check_modules(PREFIX IMPORTED_TARGET ...) names its target PkgConfig::PREFIX and its
  # version PREFIX_VERSION.
  if(item MATCHES "^PkgConfig::(.+)$")
    set(package ${CMAKE_MATCH_1})
  elseif(item MATCHES "^([^:]+)::")
    set(package ${CMAKE_MATCH_1})
  endif()
  if(imported AND NOT type STREQUAL INTERFACE_LIBRARY AND NOT package)
    message(FATAL_ERROR "The build identity cannot name the imported library ${item}: import it as "
                        "<Package>::${item}, with <Package>_VERSION set")
  endif()
  if(imported AND (NOT type STREQUAL INTERFACE_LIBRARY OR item MATCHES "^PkgConfig::") AND package)
    zipstart_package_version(${package} version)
    set(name ${package})
    if(DEFINED zipstart_library_name_${package})
      set(name ${zipstart_library_name_${package}})
    endif()
    set(${out} ${${out}} "${name} ${version}" PARENT_SCOPE)
    set(${seen} ${${seen}} PARENT_SCOPE)
    return()
  endif()
  set(links)
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(more ${item} ${property})
    if(more)
      list(APPEND links ${more})
    endif()
  endforeach()
  foreach(link IN LISTS links)
    zipstart_collect_libraries("${link}" ${out} ${seen})
  endforeach()
  set(${out} ${${out}} PARENT_SCOPE)
  set(${seen} ${${seen}} PARENT_SCOPE)
endfunction()

# "zipstart <version> (<library version>, ...)" for what `target` links, names in alphabetical order.
function(zipstart_identity_of target out)
  set(libraries)
  set(seen)
  zipstart_collect_libraries(${target} libraries seen)
  list(REMOVE_DUPLICATES libraries)
  list(SORT libraries CASE INSENSITIVE)
  list(JOIN libraries ", " joined)
  set(${out} "zipstart ${PROJECT_VERSION} (${joined})" PARENT_SCOPE)
endfunction()

# Writes zipstart/build_identity.h from the links of the launcher's core and of the tool; called
# once both are complete (deferred to the end of src/).
function(zipstart_write_build_identity launcher_target tool_target)
  zipstart_identity_of(${launcher_target} ZIPSTART_LAUNCHER_IDENTITY)
  zipstart_identity_of(${tool_target} ZIPSTART_BUILD_IDENTITY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/build_identity.h.in ${ZIPSTART_GENERATED_DIR}/zipstart/build_identity.h
                 @ONLY)
endfunction()
