# The benchmark programs. bench/CMakeLists.txt builds them beside a Release build of the whole
# program; the test build builds them too, so that they keep up with the code they drive.

# The floor of the status case: the same reads and stats, without Qt and without the program's
# path rules.
add_executable(floor_status ${CMAKE_CURRENT_LIST_DIR}/floor_status.cpp)

# The main window driven without a display.
add_executable(window_bench ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp)
set_target_properties(window_bench PROPERTIES AUTOMOC OFF)
target_link_libraries(window_bench PRIVATE mareldo_ui)

foreach(program floor_status window_bench)
    target_compile_options(${program} PRIVATE -Wall -Wextra -Wpedantic)
    target_compile_definitions(${program} PRIVATE QT_NO_KEYWORDS)
endforeach()
