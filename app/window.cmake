# The main window, its start-up and the wiring of its fields and buttons
# (wb_app, linked by the tests), and the program itself (qv26wb).
add_library(wb_app STATIC
  ${CMAKE_CURRENT_LIST_DIR}/sheet_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheet_field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/field_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheet_widgets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/warning_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/navigation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/start_up.cpp
)
target_link_libraries(wb_app PUBLIC
  wb_engine wb_chart wb_shell_files wb_shell_resources Qt6::Widgets Qt6::PrintSupport)

add_executable(qv26wb ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(qv26wb PRIVATE wb_app)
