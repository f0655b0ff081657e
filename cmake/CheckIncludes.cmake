# The tier rule for #include: a library's files include headers of their own library or of a
# library of a lower tier, never of one of the same or a higher tier. Every library exports the
# repository root as its include path, so the compiler alone would accept any header; this
# script refuses what the link check (sorvenda_check_tiers) would refuse as a link.
#
#   cmake -DSORVENDA_TIER_TABLE=<table> [-DSORVENDA_STAMP=<file>] -P cmake/CheckIncludes.cmake
#
# The table is the file sorvenda_check_tiers() writes into the build folder (the libraries,
# their tiers, folders and sources); the build runs this script whenever one of the files
# changes, and writes the stamp when every include keeps the rule.
#
# A file belongs to the library that lists it in its sources. A header that no library lists
# belongs to the library that lists the source of the same name, else to its folder's library
# (of the highest tier when a folder holds several, the first declared among equals). Quoted includes are read from the
# repository root, then from the including file's folder; anything else (Qt, the standard
# library, a generated file) is no library's and is not checked.

if(NOT SORVENDA_TIER_TABLE)
  message(FATAL_ERROR "CheckIncludes.cmake: -DSORVENDA_TIER_TABLE=<table> is missing")
endif()
include(${SORVENDA_TIER_TABLE})

function(sorvenda_owner_key var path)
  string(MAKE_C_IDENTIFIER "${path}" key)
  set(${var} "sorvenda_owner_${key}" PARENT_SCOPE)
endfunction()

# Owners from the source lists first, then the folders' unlisted headers and sources.
set(owned_files "")
foreach(lib IN LISTS SORVENDA_LIBRARIES)
  foreach(source IN LISTS SORVENDA_SOURCES_${lib})
    if(EXISTS "${source}")
      sorvenda_owner_key(key "${source}")
      set(${key} ${lib})
      list(APPEND owned_files "${source}")
    endif()
  endforeach()
endforeach()
foreach(lib IN LISTS SORVENDA_LIBRARIES)
  file(GLOB found LIST_DIRECTORIES false "${SORVENDA_DIR_${lib}}/*.h"
       "${SORVENDA_DIR_${lib}}/*.cpp")
  foreach(file IN LISTS found)
    sorvenda_owner_key(key "${file}")
    if(DEFINED ${key})
      continue()
    endif()
    string(REGEX REPLACE "\\.h$" ".cpp" twin "${file}")
    sorvenda_owner_key(twinKey "${twin}")
    set(owner "")
    if(DEFINED ${twinKey})
      set(owner ${${twinKey}})
    else()
      foreach(other IN LISTS SORVENDA_LIBRARIES)
        if(SORVENDA_DIR_${other} STREQUAL SORVENDA_DIR_${lib})
          if(owner STREQUAL "" OR SORVENDA_TIER_${other} VERSION_GREATER SORVENDA_TIER_${owner})
            set(owner ${other})
          endif()
        endif()
      endforeach()
    endif()
    set(${key} ${owner})
    list(APPEND owned_files "${file}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES owned_files)

set(faults "")
foreach(file IN LISTS owned_files)
  sorvenda_owner_key(key "${file}")
  set(lib ${${key}})
  set(tier ${SORVENDA_TIER_${lib}})
  get_filename_component(folder "${file}" DIRECTORY)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    set(target "")
    foreach(base IN ITEMS "${SORVENDA_ROOT}" "${folder}")
      if(target STREQUAL "" AND EXISTS "${base}/${header}")
        get_filename_component(target "${base}/${header}" ABSOLUTE)
      endif()
    endforeach()
    if(target STREQUAL "")
      continue()
    endif()
    sorvenda_owner_key(targetKey "${target}")
    if(NOT DEFINED ${targetKey})
      continue()
    endif()
    set(dep ${${targetKey}})
    if(NOT dep STREQUAL lib AND NOT SORVENDA_TIER_${dep} VERSION_LESS tier)
      file(RELATIVE_PATH shown "${SORVENDA_ROOT}" "${file}")
      string(APPEND faults "\n  ${lib} (tier ${tier}): ${shown} includes \"${header}\" "
                           "of ${dep} (tier ${SORVENDA_TIER_${dep}})")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "A library includes only its own headers and those of a lower tier "
                      "(cmake/CheckIncludes.cmake, docs/architecture.md):${faults}")
endif()
if(SORVENDA_STAMP)
  file(WRITE "${SORVENDA_STAMP}" "")
endif()
