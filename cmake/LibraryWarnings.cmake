# False warnings of the compilers' own libraries, silenced where they fire and nowhere else.
#
# GCC from 12 on, at -O3 (the Release build), warns -Wrestrict inside libstdc++'s std::string
# when it inlines an insert, a replace or a concatenation with a short string: it takes an
# impossible length on a path that is never taken (GCC bugs 105329 and 105651). Which of our
# files it fires in depends only on what the optimiser happens to inline there, so a list of
# files goes stale with every change. The Release build of GCC goes without -Wrestrict; every
# other build type (the tests' RelWithDebInfo build among them) and clang keep it, as an error.
function(sorvenda_library_false_positives target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-restrict>)
  endif()
endfunction()
