# Folder conventions: every src/<folder>/**.cpp joins the library
# morvanta_<folder>; tests/<folder>/*.cpp make the test program
# test_<folder>; tools/<name>/*.cpp make the program <name>;
# bench/<name>.cpp and fuzz/<name>.cpp make one program each. A folder may
# add its own extra.cmake (same folder) for what the convention cannot say.
#
# Layers: each folder's headers are reached through an include root of its
# own (build/include/<folder>/<folder> points at src/<folder>), and a folder
# links the folders it lists privately, so it sees their headers and nothing
# further down: an include of a folder it does not list fails to build. A
# folder therefore lists the folders it includes and those the headers it
# includes need. Qt is linked privately into platform alone.

set(MORVANTA_FOLDERS "")
set(MORVANTA_LISTED "")

function(morvanta_folder name)
  foreach(d IN LISTS ARGN)
    if(NOT d IN_LIST MORVANTA_LISTED)
      message(FATAL_ERROR "folder ${name} uses ${d}, which is not listed before it")
    endif()
  endforeach()
  set(MORVANTA_LISTED ${MORVANTA_LISTED} ${name} PARENT_SCOPE)
  set_property(GLOBAL PROPERTY MORVANTA_USES_${name} ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/src/${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(deps "")
  foreach(d IN LISTS ARGN)
    if(TARGET morvanta_${d})
      list(APPEND deps morvanta_${d})
    endif()
  endforeach()
  if(EXISTS ${dir}/extra.cmake)
    include(${dir}/extra.cmake)
  endif()
  if(sources OR MORVANTA_EXTRA_SOURCES_${name})
    add_library(morvanta_${name} STATIC ${sources} ${MORVANTA_EXTRA_SOURCES_${name}})
    set(root ${PROJECT_BINARY_DIR}/include/${name})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${dir} ${root}/${name} SYMBOLIC)
    target_include_directories(morvanta_${name} PUBLIC ${root})
    target_link_libraries(morvanta_${name} PRIVATE ${deps})
  else()
    return()
  endif()
  if(name STREQUAL "platform")
    target_link_libraries(morvanta_platform PRIVATE Qt6::Widgets Qt6::GuiPrivate Qt6::PrintSupport Qt6::Network)
    target_precompile_headers(morvanta_platform PRIVATE ${MORVANTA_PCH_STD} ${MORVANTA_PCH_QT})
  else()
    target_precompile_headers(morvanta_${name} REUSE_FROM morvanta_pch_lib)
  endif()
  if(COMMAND morvanta_${name}_extra)
    cmake_language(CALL morvanta_${name}_extra)
  endif()
  set(MORVANTA_FOLDERS ${MORVANTA_FOLDERS} ${name} PARENT_SCOPE)
endfunction()

# A program outside src/ that uses a folder sees that folder's headers and
# those of the folders it lists (which its headers may need).
function(morvanta_use target)
  foreach(name IN LISTS ARGN)
    get_property(uses GLOBAL PROPERTY MORVANTA_USES_${name})
    foreach(d IN ITEMS ${name} ${uses})
      if(TARGET morvanta_${d})
        target_link_libraries(${target} PRIVATE morvanta_${d})
      endif()
    endforeach()
  endforeach()
endfunction()

# A file of tests/layers/ compiled as a user of one folder, which must fail
# to compile because the header it includes is out of that folder's reach.
function(morvanta_layer_probe file folder header)
  add_library(layer_probe_${file} OBJECT EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tests/layers/${file}.cpp)
  target_link_libraries(layer_probe_${file} PRIVATE morvanta_${folder})
  add_test(NAME layer_probe_${file}
    COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target layer_probe_${file})
  # Two builds in one build tree at once trip over each other's logs.
  set_tests_properties(layer_probe_${file} PROPERTIES
    PASS_REGULAR_EXPRESSION "${header}.*(No such file|not found)"
    RESOURCE_LOCK build_tree)
endfunction()

# Compiles the target's .cpp files size to a unit, each unit including its
# files in their listed order. (CMake's own unity builds link their units in
# reverse order, and a test program runs its tests in the order they were
# linked: the programs keep the order, and the shards the tests, they had
# when each file was compiled on its own.) The files of a batch share one
# scope: a file whose helpers are named as another file's keeps its code in a
# namespace named after the file.
function(morvanta_batch_sources target size)
  get_target_property(sources ${target} SOURCES)
  set(kept "")
  set(units "")
  set(text "")
  set(count 0)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      list(APPEND kept "${src}")
      continue()
    endif()
    string(APPEND text "#include \"${src}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL size)
      list(LENGTH units n)
      set(unit ${PROJECT_BINARY_DIR}/batches/${target}_${n}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "${text}" @ONLY)
      list(APPEND units ${unit})
      set(text "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    list(LENGTH units n)
    set(unit ${PROJECT_BINARY_DIR}/batches/${target}_${n}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "${text}" @ONLY)
    list(APPEND units ${unit})
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${units} ${kept})
endfunction()

function(morvanta_folder_tests)
  morvanta_pch_donor(morvanta_pch_test HEADERS ${MORVANTA_PCH_TEST}
    LINK GTest::gtest GTest::gmock OPTIONS -O0 -g1)
  # The layers hold: every folder includes only the folders it lists, and
  # the build refuses an include of a folder not listed, and Qt outside the
  # platform (each probe must fail to compile with "not found").
  add_test(NAME folder_includes
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/CheckFolderIncludes.cmake)
  # src/README.md's map of class names is made from the headers; a class
  # added or renamed without running scripts/name-map fails here.
  add_test(NAME name_map COMMAND python3 ${PROJECT_SOURCE_DIR}/scripts/name-map --check)
  morvanta_layer_probe(through_framework framework "platform/dc\\.h")
  morvanta_layer_probe(qt_outside_platform platform "QWidget")
  # The settings folder of its own that every test program sets up at
  # start: compiled once, not once a program, and linked as an object
  # (nothing calls it, so a static library would leave it out).
  add_library(morvanta_test_home OBJECT ${PROJECT_SOURCE_DIR}/tests/common/fresh_home.cpp)
  foreach(name IN LISTS MORVANTA_FOLDERS)
    file(GLOB tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp)
    if(NOT tests)
      continue()
    endif()
    add_executable(test_${name} ${tests} $<TARGET_OBJECTS:morvanta_test_home>)
    morvanta_use(test_${name} ${name})
    target_link_libraries(test_${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    # Test code spends its time in the libraries it calls: compiled without
    # optimisation and with line tables only, the test programs build in
    # about half the time, which matters on a two-core CI machine.
    target_compile_options(test_${name} PRIVATE -O0 -g1)
    target_compile_definitions(test_${name} PRIVATE
      MORVANTA_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
      MORVANTA_BINARY_DIR="${PROJECT_BINARY_DIR}")
    if(EXISTS ${PROJECT_SOURCE_DIR}/tests/${name}/extra.cmake)
      include(${PROJECT_SOURCE_DIR}/tests/${name}/extra.cmake)
    endif()
    gtest_discover_tests(test_${name}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    # One ctest test per TEST by default (ctest -R finds each by name); with
    # MORVANTA_TEST_SHARDS set, a few processes per program instead.
    get_property(includes DIRECTORY PROPERTY TEST_INCLUDE_FILES)
    list(POP_BACK includes each)
    set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${includes})
    set(choose ${PROJECT_BINARY_DIR}/test_${name}_choose.cmake)
    file(GENERATE OUTPUT ${choose} CONTENT
"if(\"\$ENV{MORVANTA_TEST_SHARDS}\" STREQUAL \"\")
  include(\"${each}\")
else()
  set(program \"$<TARGET_FILE:test_${name}>\")
  set(target test_${name})
  include(\"${PROJECT_SOURCE_DIR}/cmake/ShardTests.cmake\")
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${choose})
  endforeach()
  # A test program that links Qt itself is compiled with -fPIC: those share
  # a header of their own, with the toolkit's headers in it.
  morvanta_pch_donor(morvanta_pch_test_qt HEADERS ${MORVANTA_PCH_TEST} ${MORVANTA_PCH_QT}
    LINK GTest::gtest GTest::gmock Qt6::Widgets OPTIONS -O0 -g1)
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT t MATCHES "^test_" OR NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    get_target_property(options ${t} COMPILE_OPTIONS)
    if(NOT "-O0" IN_LIST options)
      # Compiled as the others are (test_shell_x11), so it shares their header.
      target_compile_options(${t} PRIVATE -O0 -g1)
    endif()
    if(MORVANTA_TEST_BATCH GREATER 1)
      morvanta_batch_sources(${t} ${MORVANTA_TEST_BATCH})
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # g++ takes the files of a batch for headers and warns of every test
        # fixture in an unnamed namespace; the batch is the only unit that
        # sees it.
        target_compile_options(${t} PRIVATE -Wno-subobject-linkage)
      endif()
    endif()
    get_target_property(libs ${t} LINK_LIBRARIES)
    if("${libs}" MATCHES "Qt6::")
      target_precompile_headers(${t} REUSE_FROM morvanta_pch_test_qt)
    else()
      target_precompile_headers(${t} REUSE_FROM morvanta_pch_test)
    endif()
  endforeach()
endfunction()

# Benchmarks and fuzz targets reach any layer, Qt included.
function(morvanta_link_all target)
  foreach(name IN LISTS MORVANTA_FOLDERS)
    target_link_libraries(${target} PRIVATE morvanta_${name})
  endforeach()
  target_link_libraries(${target} PRIVATE Qt6::Widgets Qt6::PrintSupport Qt6::Network)
endfunction()

function(morvanta_tools)
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/*)
  foreach(dir IN LISTS dirs)
    if(NOT IS_DIRECTORY ${dir})
      continue()
    endif()
    get_filename_component(tool ${dir} NAME)
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(sources)
      add_executable(${tool} ${sources})
      if(EXISTS ${dir}/uses)
        file(STRINGS ${dir}/uses uses)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dir}/uses)
        morvanta_use(${tool} ${uses})
      else()
        morvanta_link_all(${tool})
      endif()
    endif()
  endforeach()
endfunction()

function(morvanta_benchmarks)
  find_package(benchmark REQUIRED)
  morvanta_pch_donor(morvanta_pch_bench HEADERS ${MORVANTA_PCH_STD} <benchmark/benchmark.h>
    LINK Qt6::Widgets Qt6::PrintSupport Qt6::Network benchmark::benchmark)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  foreach(src IN LISTS sources)
    get_filename_component(name ${src} NAME_WE)
    add_executable(bench_${name} ${src})
    morvanta_link_all(bench_${name})
    target_link_libraries(bench_${name} PRIVATE benchmark::benchmark)
    target_precompile_headers(bench_${name} REUSE_FROM morvanta_pch_bench)
  endforeach()
  if(EXISTS ${PROJECT_SOURCE_DIR}/bench/extra.cmake)
    include(${PROJECT_SOURCE_DIR}/bench/extra.cmake)
  endif()
endfunction()

function(morvanta_fuzzers)
  morvanta_pch_donor(morvanta_pch_fuzz HEADERS ${MORVANTA_PCH_STD}
    LINK Qt6::Widgets Qt6::PrintSupport Qt6::Network)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*.cpp)
  foreach(src IN LISTS sources)
    get_filename_component(name ${src} NAME_WE)
    add_executable(fuzz_${name} ${src})
    morvanta_link_all(fuzz_${name})
    target_precompile_headers(fuzz_${name} REUSE_FROM morvanta_pch_fuzz)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    set(work ${PROJECT_BINARY_DIR}/fuzz-work/${name})
    # The kept corpus holds every input that once crashed or found new code:
    # run it first as a regression test, then fuzz for a fixed short time on
    # a copy of it, so new inputs land in the build folder and never in the
    # sources (scripts/fuzz merges them into the kept corpus on request).
    if(EXISTS ${corpus})
      add_test(NAME fuzz_${name}_regressions COMMAND fuzz_${name} -runs=0 ${corpus})
      set_tests_properties(fuzz_${name}_regressions PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
    set(copy "")
    if(EXISTS ${corpus})
      set(copy "&& cp -R '${corpus}/.' '${work}/corpus/'")
    endif()
    add_test(NAME fuzz_${name}
      COMMAND sh -c
        "rm -rf '${work}' && mkdir -p '${work}/corpus' '${work}/crashes' ${copy} && '$<TARGET_FILE:fuzz_${name}>' -max_total_time=${MORVANTA_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=30 -print_final_stats=1 -artifact_prefix='${work}/crashes/' '${work}/corpus'")
    set_tests_properties(fuzz_${name} PROPERTIES LABELS fuzz ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
  if(EXISTS ${PROJECT_SOURCE_DIR}/fuzz/extra.cmake)
    include(${PROJECT_SOURCE_DIR}/fuzz/extra.cmake)
  endif()
endfunction()
