# The window icon, the buttons' pointing-hand cursor and printing the window
# with its load record.
add_library(wb_shell_resources STATIC
  ${CMAKE_CURRENT_LIST_DIR}/app_resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_record.cpp
)
target_include_directories(wb_shell_resources PUBLIC ${PROJECT_SOURCE_DIR})
# The load record below the printed window is made from the load sheet.
target_link_libraries(wb_shell_resources PUBLIC wb_engine wb_chart Qt6::Widgets Qt6::PrintSupport)
