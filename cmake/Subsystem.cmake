# derevozira_library(NAME SOURCES... LINKS...): one static library per subsystem folder,
# built as a unity build with Qt's headers precompiled.
function(derevozira_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  target_precompile_headers(${name} PRIVATE <QtCore> <QtSql>)
endfunction()
