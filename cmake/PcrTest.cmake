# pcr_add_test(<name> SOURCES <files...> LIBS <targets...> [DATABASE] [SERIAL])
# One Qt Test program per concern. DATABASE tests get the private cluster's address from the
# environment that scripts/test.sh exports and run one at a time with other database tests only
# when SERIAL is given (each creates its own database, so they normally run side by side).
function(pcr_add_test name)
  cmake_parse_arguments(T "DATABASE;SERIAL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen" "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "TZ=UTC"
          "PCR_FONTE=${PROJECT_SOURCE_DIR}" "PCR_BUILD=${PROJECT_BINARY_DIR}")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
  if(T_DATABASE)
    target_link_libraries(${name} PRIVATE pcr_test_support)
    set_property(TEST ${name} APPEND PROPERTY LABELS database)
  endif()
  if(T_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()
