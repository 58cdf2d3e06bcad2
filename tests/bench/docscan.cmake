# The find scan over the main index against a plain search of its expanded
# text, the find in the program from its key, and a full redraw of a 48-row
# window.
if(TARGET document_vardrel)
  add_executable(bench_docscan ${CMAKE_CURRENT_LIST_DIR}/bench_docscan.cpp)
  target_link_libraries(bench_docscan PRIVATE floors viewer_fixture document_linked document_vardrel benchmark::benchmark)
endif()

# The main index as plain text, for the measurements beside less.
if(TARGET document_vardrel)
  add_executable(dump_plain_lines ${CMAKE_CURRENT_LIST_DIR}/dump_plain_lines.cpp)
  target_link_libraries(dump_plain_lines PRIVATE floors document_linked document_vardrel)
endif()
