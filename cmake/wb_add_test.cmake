# wb_add_test(<name> SOURCES <file>... LABEL <label>
#             [LIBRARIES <target>...] [TIMEOUT <seconds>])
#
# One test program and its CTest entry, under the same name. Every test of
# the project is added here, so all share the same build settings and each
# carries a label (engine, shell, gui, soak, system, wine) for `ctest -L`.
function(wb_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL;TIMEOUT" "SOURCES;LIBRARIES")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_SOURCES OR NOT arg_LABEL)
    message(FATAL_ERROR "wb_add_test(${name}): needs SOURCES and LABEL; "
                        "not understood: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  add_executable(${name} ${arg_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS ${arg_LABEL} TIMEOUT ${arg_TIMEOUT})
endfunction()
