# The platform is the only Qt code; its private hosts use signals and slots.
function(morvanta_platform_extra)
  set_target_properties(morvanta_platform PROPERTIES AUTOMOC ON)
endfunction()
