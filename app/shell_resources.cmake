# The window icon, the buttons' pointing-hand cursor and printing the window.
add_library(wb_shell_resources STATIC
  ${CMAKE_CURRENT_LIST_DIR}/app_resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printing.cpp
)
target_include_directories(wb_shell_resources PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(wb_shell_resources PUBLIC Qt6::Widgets Qt6::PrintSupport)
