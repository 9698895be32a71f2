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
  ${CMAKE_CURRENT_LIST_DIR}/verdict_flag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/start_up.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_platform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_placement.cpp
)
target_link_libraries(wb_app PUBLIC
  wb_engine wb_chart wb_shell_files wb_shell_resources Qt6::Widgets Qt6::PrintSupport)

# WIN32: a Windows GUI program. Without it Windows opens a console beside the
# window, and closing that console would end the program without saving.
add_executable(qv26wb WIN32 ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(qv26wb PRIVATE wb_app)
if(WIN32)
  # The airliner icon that Explorer and the task bar show for the .exe.
  target_sources(qv26wb PRIVATE ${CMAKE_CURRENT_LIST_DIR}/resources/qv26wb.rc)
endif()
