# The stored basic empty figures, the single-instance lock and the
# termination signals: the pieces of the shell that talk to the system.
add_library(wb_shell_files STATIC
  ${CMAKE_CURRENT_LIST_DIR}/native_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stored_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stored_figures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/single_instance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/termination_signals.cpp
)
target_link_libraries(wb_shell_files PUBLIC wb_engine Qt6::Core Qt6::Widgets)
