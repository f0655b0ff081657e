# False warnings of the compilers' own libraries, silenced where they fire and nowhere else.
#
# GCC 12 at -O3 (the Release build) warns -Wrestrict inside libstdc++'s std::string when it
# inlines an insert, a replace or an assignment of a short string: it takes an impossible
# length on a path that is never taken (GCC bug 105329). Only the files where it fires build
# without -Wrestrict; everywhere else the warning stays on, and an error.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(sorvenda_string_restrict_files
    # target           source (from the repository root)
    common             common/numfmt.cpp
    common_tests       common/tests/cp932_test.cpp
    calculator_tests   calculator/tests/merenix_program_test.cpp
    dravolt_exchange   engines/response/exchange/free_format.cpp
    reports            main/reports/report_files.cpp
    reports            main/reports/check_list_report.cpp
    reports_tests      main/reports/tests/condition_report_test.cpp
    flip_results_tests main/flip/results/tests/flip_results_test.cpp
    flip_standin_core  standins/flip/result_files.cpp
    waves_tests        main/waves/tests/wave_file_test.cpp)
  while(sorvenda_string_restrict_files)
    list(POP_FRONT sorvenda_string_restrict_files target source)
    set_property(SOURCE ${PROJECT_SOURCE_DIR}/${source} TARGET_DIRECTORY ${target}
                 APPEND PROPERTY COMPILE_OPTIONS -Wno-restrict)
  endwhile()
endif()
