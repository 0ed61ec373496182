# The headers a host includes, gathered under one folder of the project's name
# (<glpanel/OpenGlPanel.h>), in the build tree as in an installed prefix, so
# that none of them can be confused with a host's own Forms.h. Only these are
# installed; the others (backend records, the layout lexer, the message table,
# the GL requests ...) belong to the libraries' own sources. A public header
# includes public headers only: tests/names checks the installed tree.
# In the build tree they are copies, which CMake renews whenever a source
# header changes.
set(GLPANEL_HEADER_ROOT ${CMAKE_CURRENT_BINARY_DIR}/include)
set(GLPANEL_PUBLIC_HEADER_NAMES
  platform/Classes.h
  platform/Controls.h
  platform/Events.h
  platform/ExtCtrls.h
  platform/Forms.h
  platform/Graphics.h
  platform/LayoutReader.h
  platform/LayoutWriter.h
  platform/OpenGL.h
  platform/SysUtils.h
  platform/TypeInfo.h
  platform/WinApi.h
  platform/WindowSystem.h
  components/FrameImage.h
  components/GlDebugMessage.h
  components/GlDiagnosis.h
  components/OpenGlPanel.h
  components/PngFile.h)
if(WIN32)
  # WindowSystem.h includes it there, and only there.
  list(APPEND GLPANEL_PUBLIC_HEADER_NAMES platform/WindowsHeaders.h)
endif()

set(GLPANEL_PUBLIC_HEADERS "")
foreach(header IN LISTS GLPANEL_PUBLIC_HEADER_NAMES)
  get_filename_component(name ${header} NAME)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/${header} ${GLPANEL_HEADER_ROOT}/glpanel/${name} COPYONLY)
  list(APPEND GLPANEL_PUBLIC_HEADERS ${GLPANEL_HEADER_ROOT}/glpanel/${name})
endforeach()

# A copy left from a header that is no longer public goes, so that a host
# building us as a part of its own sees what an installed prefix holds.
file(GLOB glpanel_header_copies ${GLPANEL_HEADER_ROOT}/glpanel/*.h)
list(REMOVE_ITEM glpanel_header_copies ${GLPANEL_PUBLIC_HEADERS} ${GLPANEL_HEADER_ROOT}/glpanel/Version.h)
if(glpanel_header_copies)
  file(REMOVE ${glpanel_header_copies})
endif()

# The project's version, for a host that checks it while compiling.
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${GLPANEL_HEADER_ROOT}/glpanel/Version.h @ONLY)
list(APPEND GLPANEL_PUBLIC_HEADERS ${GLPANEL_HEADER_ROOT}/glpanel/Version.h)
