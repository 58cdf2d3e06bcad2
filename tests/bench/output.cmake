# Sending the main index to a file and printing it to a file-bound LPT1,
# beside an in-process copy of the same bytes.
if(TARGET document_vardrel)
  add_executable(bench_output ${CMAKE_CURRENT_LIST_DIR}/bench_output.cpp)
  target_link_libraries(bench_output PRIVATE floors document_linked document_vardrel benchmark::benchmark)
endif()
