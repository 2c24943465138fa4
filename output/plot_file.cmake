# The plot file, Save Plt File, the PDF commands and Send Extra: they read the plug-in's settings and the job number, so they
# stand apart from the cut-path steps, which know nothing of the plug-in.
add_library(tavro_plot_objects OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/plot_text_out.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plot_path_runs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plot_chains.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plot_pieces.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plot_file_replace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/save_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/save_plt_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/publish_pdf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/save_pdf_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/send_extra.cpp
)
target_link_libraries(tavro_plot_objects PUBLIC tavro_host)
tavro_warnings(tavro_plot_objects)

add_library(tavro_plot STATIC $<TARGET_OBJECTS:tavro_plot_objects>)
target_link_libraries(tavro_plot PUBLIC tavro_output_readers tavro_output tavro_marks tavro_plugin)
