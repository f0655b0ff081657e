# Three libraries for the include check's own test: a page that includes a header of its own,
# one of a lower tier and one of another page (the fault the check must name).
set(SORVENDA_ROOT "${CMAKE_CURRENT_LIST_DIR}")
set(SORVENDA_LIBRARIES "low;page;other_page")
set(SORVENDA_TIER_low "3.1")
set(SORVENDA_DIR_low "${SORVENDA_ROOT}/low")
set(SORVENDA_SOURCES_low "${SORVENDA_ROOT}/low/low.h")
set(SORVENDA_TIER_page "4.0")
set(SORVENDA_DIR_page "${SORVENDA_ROOT}/page")
set(SORVENDA_SOURCES_page "${SORVENDA_ROOT}/page/page.cpp")
set(SORVENDA_TIER_other_page "4.0")
set(SORVENDA_DIR_other_page "${SORVENDA_ROOT}/other")
set(SORVENDA_SOURCES_other_page "${SORVENDA_ROOT}/other/other.cpp")
