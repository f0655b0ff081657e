# Build helpers shared by every folder.
#
#   sorvenda_add_library(<name> [QT | GUI] SOURCES ... [LINKS ...])
#       static library <name> with alias Sorvenda::<name>; QT links Qt6 Widgets, GUI only
#       Qt6 Gui (images, painting, fonts: no widgets)
#   sorvenda_add_program(<name> SOURCES ... [LINKS ...] [QT])
#       executable placed in the program folder build/program
#   sorvenda_add_gtest(<name> [QT] SOURCES ... [LINKS ...])
#       GoogleTest executable in build/tests, registered with CTest, with the test support
#       library (QT: also its Qt part: application, scripted fakes)
#
# Sources include headers from the repository root: #include "common/cp932.h".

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
endfunction()

function(sorvenda_add_library name)
  cmake_parse_arguments(A "QT;GUI" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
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
