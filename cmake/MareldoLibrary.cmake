# One library of src/: its sources, the libraries it builds on (public, as its headers include
# theirs), includes named by folder ("platform/WinPath.h"), and product code's strict text rules.
#   mareldo_library(NAME SOURCES file... LINKS target...)
function(mareldo_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
    target_compile_definitions(${name} PRIVATE ${MARELDO_STRICT_TEXT})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endfunction()
