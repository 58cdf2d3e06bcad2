# The reader beside less through a pseudo-terminal: bytes per key, repaints,
# idle wake-ups, find, start-up and memory in one table (bench_beside_less).
# less is given the text dump_plain_lines writes.
if(TARGET document_vardrel AND TARGET vardrel)
  add_executable(bench_beside_less ${CMAKE_CURRENT_LIST_DIR}/bench_beside_less.cpp)
  target_link_libraries(bench_beside_less PRIVATE floors document_linked document_vardrel util)
  target_compile_definitions(bench_beside_less PRIVATE READER_PROGRAM="$<TARGET_FILE:vardrel>"
                                                     DUMP_PROGRAM="$<TARGET_FILE:dump_plain_lines>")
  add_dependencies(bench_beside_less vardrel pellune help_doc dump_plain_lines)
endif()
