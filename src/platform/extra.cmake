# The platform is the only Qt code; its private hosts use signals and slots.
function(morvanta_platform_extra)
  set_target_properties(morvanta_platform PROPERTIES AUTOMOC ON)
  # Message boxes hand the keyboard back through the X connection itself.
  find_library(MORVANTA_XCB xcb REQUIRED)
  target_link_libraries(morvanta_platform PRIVATE ${MORVANTA_XCB})
endfunction()
