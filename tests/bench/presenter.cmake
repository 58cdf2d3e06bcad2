# Bytes and time of the presenter's frames.
add_executable(bench_presenter ${CMAKE_CURRENT_LIST_DIR}/bench_presenter.cpp)
target_link_libraries(bench_presenter PRIVATE platform_terminal benchmark::benchmark)
