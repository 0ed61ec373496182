# Release builds of the project's own programs are optimised across files:
# a frame runs from the application loop through the panel into the
# backend, a call or two each, every frame. The objects keep machine code
# beside the optimiser's (fat objects), so the tests link them without
# link-time optimisation and the suite builds no slower; the installed
# archives keep the machine code alone (cmake/Package.cmake), so a host's
# link does not optimise them again.
option(GLPANEL_LTO "Link-time optimisation of the Release programs (GCC)" ${PROJECT_IS_TOP_LEVEL})

set(GLPANEL_LTO_ACTIVE OFF)
if(GLPANEL_LTO AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32 AND NOT GLPANEL_SANITIZE)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT GLPANEL_LTO_ACTIVE LANGUAGES CXX)
endif()
if(GLPANEL_LTO_ACTIVE)
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
  add_compile_options($<$<CONFIG:Release>:-ffat-lto-objects>)
endif()

function(glpanel_link_without_lto target)
  set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION_RELEASE OFF)
endfunction()
