# GMP is the reference the exact integers are checked against; the program
# itself never links it.
find_library(GMP_LIB gmp REQUIRED)
find_path(GMP_INCLUDE gmp.h REQUIRED)
target_include_directories(test_exact SYSTEM PRIVATE ${GMP_INCLUDE})
target_link_libraries(test_exact PRIVATE ${GMP_LIB})
add_dependencies(test_exact distcalc)
target_compile_definitions(test_exact PRIVATE DISTCALC="$<TARGET_FILE:distcalc>")
