# Bytes and time of the presenter's frames.
add_executable(bench_presenter
  ${CMAKE_CURRENT_LIST_DIR}/bench_presenter.cpp
  ${CMAKE_SOURCE_DIR}/platform/terminal/renderer.cpp
  ${CMAKE_SOURCE_DIR}/platform/terminal/cp437.cpp)
target_include_directories(bench_presenter PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(bench_presenter PRIVATE benchmark::benchmark)
