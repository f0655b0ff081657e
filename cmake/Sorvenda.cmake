# Build helpers shared by every folder.
#
#   sorvenda_add_library(<name> TIER <band>.<level> [QT | GUI] SOURCES ... [LINKS ...])
#       static library <name> with alias Sorvenda::<name> in the given tier (see below); QT links
#       Qt6 Widgets, GUI only Qt6 Gui (images, painting, fonts: no widgets)
#   sorvenda_add_program(<name> SOURCES ... [LINKS ...] [QT])
#       executable placed in the program folder build/program
#   sorvenda_add_gtest(<name> [QT] SOURCES ... [LINKS ...])
#       GoogleTest executable in build/tests, registered with CTest, with the test support
#       library (QT: also its Qt part: application, scripted fakes)
#   sorvenda_check_tiers()
#       called once after every folder is added: refuses the configuration when a library links
#       a library of its own or a higher tier, or Qt above what its band may use, or when its
#       files include a header of such a library (cmake/CheckIncludes.cmake, run again by the
#       build whenever a file changes)
#
# Sources include headers from the repository root: #include "common/cp932.h".
#
# Tiers. Every library states its tier as <band>.<level>. The band is the layer of
# docs/architecture.md: 0 common, 1 worker cores, exchange libraries, project, wave core,
# 2 computations, 3 platform, drawing and the widget kit, 4 pages and dialogs, 5 the application.
# The level orders the libraries inside a band where one builds on another (the liquefaction
# computation 2.1 on the analysis 2.0). A library links only libraries of a lower tier, so a
# link upwards or sideways fails at configure time; every page and dialog library is 4.0, so no
# page links another: what pages share lives below them, in the widget kit.

include(${CMAKE_CURRENT_LIST_DIR}/LibraryWarnings.cmake)

set(SORVENDA_PROGRAM_DIR ${CMAKE_BINARY_DIR}/program)
set(SORVENDA_TEST_DIR ${CMAKE_BINARY_DIR}/tests)
file(MAKE_DIRECTORY ${SORVENDA_PROGRAM_DIR})

# Our code builds without warnings: every warning is an error. Qt's and GoogleTest's headers
# come in through imported targets, as system headers, so their warnings do not count.
option(SORVENDA_WERROR "Treat warnings in our code as errors" ON)
function(sorvenda_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wno-unused-parameter)
  if(SORVENDA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  sorvenda_library_false_positives(${target})
endfunction()

function(sorvenda_add_library name)
  cmake_parse_arguments(A "QT;GUI" "TIER" "SOURCES;LINKS" ${ARGN})
  if(NOT A_TIER MATCHES "^[0-5](\\.[0-9]+)?$")
    message(FATAL_ERROR "Library ${name} states no tier: add TIER <band>.<level> to its "
                        "sorvenda_add_library call (the bands are listed in cmake/Sorvenda.cmake)")
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  set_target_properties(${name} PROPERTIES SORVENDA_TIER ${A_TIER})
  set_property(GLOBAL APPEND PROPERTY SORVENDA_LIBRARIES ${name})
  add_library(Sorvenda::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LINKS})
  if(A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
    target_link_libraries(${name} PUBLIC Qt6::Widgets)
  elseif(A_GUI)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PUBLIC Qt6::Gui)
  endif()
  sorvenda_warnings(${name})
endfunction()

# Each library's direct links against the tier list. Qt by band: none below 2, QtCore at most
# in 2, Gui and Widgets from 3 up.
function(sorvenda_check_tiers)
  get_property(libraries GLOBAL PROPERTY SORVENDA_LIBRARIES)
  set(faults "")
  foreach(lib IN LISTS libraries)
    get_target_property(tier ${lib} SORVENDA_TIER)
    string(REGEX REPLACE "\\..*" "" band ${tier})
    get_target_property(links ${lib} LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^Sorvenda::" "" dep "${link}")
      if(dep IN_LIST libraries)
        get_target_property(depTier ${dep} SORVENDA_TIER)
        if(NOT depTier VERSION_LESS tier)
          string(APPEND faults "\n  ${lib} (tier ${tier}) links ${dep} (tier ${depTier})")
        endif()
      elseif(link MATCHES "^Qt6::(Gui|Widgets)$" AND band LESS 3)
        string(APPEND faults "\n  ${lib} (tier ${tier}) links ${link}: Gui and Widgets from tier 3 up")
      elseif(link MATCHES "^Qt6::" AND band LESS 2)
        string(APPEND faults "\n  ${lib} (tier ${tier}) links ${link}: no Qt below tier 2")
      endif()
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "A library links only libraries of a lower tier "
                        "(cmake/Sorvenda.cmake, docs/architecture.md):${faults}")
  endif()
  sorvenda_check_includes()
endfunction()

# The same rule for #include (cmake/CheckIncludes.cmake): the libraries' tiers, folders and
# sources go into a table in the build folder; the script reads it now, so that configuring
# stops on a wrong include, and again in the build whenever one of the files changes.
function(sorvenda_check_includes)
  get_property(libraries GLOBAL PROPERTY SORVENDA_LIBRARIES)
  set(table ${CMAKE_BINARY_DIR}/sorvenda_tiers.cmake)
  set(text "set(SORVENDA_ROOT \"${PROJECT_SOURCE_DIR}\")\n")
  string(APPEND text "set(SORVENDA_LIBRARIES \"${libraries}\")\n")
  set(watched "")
  foreach(lib IN LISTS libraries)
    get_target_property(tier ${lib} SORVENDA_TIER)
    get_target_property(dir ${lib} SOURCE_DIR)
    get_target_property(sources ${lib} SOURCES)
    set(absolute "")
    foreach(source IN LISTS sources)
      get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
      list(APPEND absolute "${path}")
    endforeach()
    file(GLOB found LIST_DIRECTORIES false "${dir}/*.h" "${dir}/*.cpp")
    list(APPEND watched ${absolute} ${found})
    string(APPEND text "set(SORVENDA_TIER_${lib} \"${tier}\")\n"
                       "set(SORVENDA_DIR_${lib} \"${dir}\")\n"
                       "set(SORVENDA_SOURCES_${lib} \"${absolute}\")\n")
  endforeach()
  file(CONFIGURE OUTPUT ${table} CONTENT "${text}" @ONLY)
  set(script ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake)
  set(SORVENDA_TIER_TABLE ${table})
  include(${script})
  list(FILTER watched INCLUDE REGEX "^${PROJECT_SOURCE_DIR}/")
  list(REMOVE_DUPLICATES watched)
  set(stamp ${CMAKE_BINARY_DIR}/sorvenda_includes.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSORVENDA_TIER_TABLE=${table} -DSORVENDA_STAMP=${stamp}
            -P ${script}
    DEPENDS ${script} ${table} ${watched}
    COMMENT "Checking the libraries' includes against their tiers")
  add_custom_target(tier_includes ALL DEPENDS ${stamp})
endfunction()

function(sorvenda_add_program name)
  cmake_parse_arguments(A "QT" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LINKS})
  if(A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
    target_link_libraries(${name} PRIVATE Qt6::Widgets)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SORVENDA_PROGRAM_DIR})
  sorvenda_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY SORVENDA_PROGRAMS ${name})
endfunction()

# A command that starts every test program, its arguments after it (the sanitizer build's
# tools/sanitizer_retry.sh); empty: the programs are started directly.
set(SORVENDA_TEST_LAUNCHER "" CACHE STRING "Command that starts each test program")

# Tests get SORVENDA_PROGRAM_DIR (the built program folder) and SORVENDA_SOURCE_DIR as
# compile definitions, so they can run the real workers on fixtures.
function(sorvenda_add_gtest name)
  cmake_parse_arguments(A "QT" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LINKS} Sorvenda::test_support
                        GTest::gtest GTest::gmock GTest::gtest_main)
  if(A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE Sorvenda::test_support_qt)
  endif()
  target_compile_definitions(${name} PRIVATE
    SORVENDA_PROGRAM_DIR="${SORVENDA_PROGRAM_DIR}"
    SORVENDA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SORVENDA_TEST_DIR})
  if(SORVENDA_TEST_LAUNCHER)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${SORVENDA_TEST_LAUNCHER}")
  endif()
  sorvenda_warnings(${name})
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# A file name of the FLIP work folder as the FLIP exchange library names it
# (`inline constexpr const char* <constant> = "<name>";`), so that the build does not spell it.
function(sorvenda_flip_file_name var constant)
  file(STRINGS "${PROJECT_SOURCE_DIR}/main/flip/exchange/flip_files.h" line ENCODING UTF-8
       REGEX "${constant} = \"")
  string(REGEX REPLACE ".*${constant} = \"([^\"]+)\".*" "\\1" name "${line}")
  if(name STREQUAL "" OR name STREQUAL "${line}")
    message(FATAL_ERROR "flip_files.h does not name ${constant}")
  endif()
  set(${var} "${name}" PARENT_SCOPE)
endfunction()
sorvenda_flip_file_name(SORVENDA_FLIP_FOLDER kWorkFolder)

# The program folder: executables side by side with the files and folders they expect.
function(sorvenda_program_folder)
  foreach(d data WAVE_DATA GH_DATA "${SORVENDA_FLIP_FOLDER}")
    file(MAKE_DIRECTORY "${SORVENDA_PROGRAM_DIR}/${d}")
  endforeach()
  add_custom_target(program_assets ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory
            ${PROJECT_SOURCE_DIR}/assets/program ${SORVENDA_PROGRAM_DIR}
    COMMENT "Assembling the program folder")
  get_property(programs GLOBAL PROPERTY SORVENDA_PROGRAMS)
  add_custom_target(program_folder ALL DEPENDS program_assets ${programs})
endfunction()
