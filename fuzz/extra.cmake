# The target over winrun's command line and --data readers builds winrun's
# own files (all but its main) into itself.
target_sources(fuzz_winrun_input PRIVATE
  ${PROJECT_SOURCE_DIR}/tools/winrun/kinds.cpp
  ${PROJECT_SOURCE_DIR}/tools/winrun/options.cpp)
target_include_directories(fuzz_winrun_input PRIVATE ${PROJECT_SOURCE_DIR}/tools/winrun)
