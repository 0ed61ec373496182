# The headers a host includes, gathered under one folder of the project's name
# (<glpanel/OpenGlPanel.h>), in the build tree as in an installed prefix, so
# that none of them can be confused with a host's own Forms.h. In the build
# tree they are copies, which CMake renews whenever a source header changes.
set(GLPANEL_HEADER_ROOT ${CMAKE_CURRENT_BINARY_DIR}/include)
file(GLOB GLPANEL_PUBLIC_HEADERS CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/*.h ${CMAKE_CURRENT_SOURCE_DIR}/components/*.h)
foreach(header IN LISTS GLPANEL_PUBLIC_HEADERS)
  get_filename_component(name ${header} NAME)
  configure_file(${header} ${GLPANEL_HEADER_ROOT}/glpanel/${name} COPYONLY)
endforeach()
