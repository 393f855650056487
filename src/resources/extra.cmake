# Every data file of this folder is embedded into the program at build time;
# the platform parses them once at start-up.
file(GLOB_RECURSE MORVANTA_RESOURCE_FILES CONFIGURE_DEPENDS
  ${dir}/*.txt ${dir}/*.rc ${dir}/*.menu ${dir}/*.dlg ${dir}/*.str ${dir}/*.help ${dir}/*.png ${dir}/*.ico)
set(generated ${PROJECT_BINARY_DIR}/generated/resources_data.cpp)
# The list travels as one argument: its semicolons must not reach the shell.
string(REPLACE ";" "$<SEMICOLON>" resource_file_list "${MORVANTA_RESOURCE_FILES}")
add_custom_command(
  OUTPUT ${generated}
  COMMAND ${CMAKE_COMMAND} -DOUT=${generated} -DROOT=${dir} "-DFILES=${resource_file_list}"
          -P ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
  DEPENDS ${MORVANTA_RESOURCE_FILES} ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
  COMMENT "Embedding resources"
  VERBATIM)
set(MORVANTA_EXTRA_SOURCES_resources ${generated})
