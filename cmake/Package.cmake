# Installs the libraries, the headers under include/glpanel, the package
# configuration (find_package(GlPanel)) with its version file, and a
# pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(GLPANEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/GlPanel)

install(TARGETS glpanel_platform glpanel_components glpanel_opengl_panel EXPORT GlPanelTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${GLPANEL_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/glpanel)
if(GLPANEL_LTO_ACTIVE)
  # The project's Release objects are fat: machine code beside the
  # optimiser's bytecode. The installed archives keep the machine code only,
  # so a GCC host's link, which would otherwise optimise them again on every
  # build, links them as plain objects.
  install(CODE "
    foreach(archive IN ITEMS $<TARGET_FILE_NAME:glpanel_platform> $<TARGET_FILE_NAME:glpanel_components>)
      set(installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/\${archive}\")
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.gnu.lto_* --remove-section=.gnu.debuglto_*
        \"\${installed}\" RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR \"Cannot take the link-time bytecode out of \${installed}\")
      endif()
    endforeach()")
endif()
install(EXPORT GlPanelTargets NAMESPACE GlPanel:: DESTINATION ${GLPANEL_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/GlPanelConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/GlPanelConfig.cmake INSTALL_DESTINATION ${GLPANEL_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/GlPanelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/GlPanelConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/GlPanelConfigVersion.cmake
  DESTINATION ${GLPANEL_CMAKE_DIR})

# The pkg-config file: the prefix relative to its own folder, and what the
# archives need from the system, which differs between X11 and Windows.
# Folders given as absolute paths stay so.
set(GLPANEL_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${GLPANEL_PC_DIR}")
  file(RELATIVE_PATH GLPANEL_PC_PREFIX_FROM_PCFILEDIR ${GLPANEL_PC_DIR} ${CMAKE_INSTALL_PREFIX})
else()
  file(RELATIVE_PATH GLPANEL_PC_PREFIX_FROM_PCFILEDIR /${GLPANEL_PC_DIR} /)
endif()
string(REGEX REPLACE "/$" "" GLPANEL_PC_PREFIX_FROM_PCFILEDIR "${GLPANEL_PC_PREFIX_FROM_PCFILEDIR}")
foreach(folder IN ITEMS LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${folder}}")
    set(GLPANEL_PC_${folder} ${CMAKE_INSTALL_${folder}})
  else()
    set(GLPANEL_PC_${folder} "\${prefix}/${CMAKE_INSTALL_${folder}}")
  endif()
endforeach()
if(WIN32)
  set(GLPANEL_PC_REQUIRES "")
  set(GLPANEL_PC_CFLAGS " -DUNICODE -D_UNICODE")
  set(GLPANEL_PC_LIBS " -lopengl32 -lglu32 -lwindowscodecs -lole32 -lgdi32 -luser32")
else()
  set(GLPANEL_PC_REQUIRES "gl glu x11")
  if(GLPANEL_WAYLAND)
    string(APPEND GLPANEL_PC_REQUIRES " wayland-client wayland-cursor wayland-egl xkbcommon")
  endif()
  set(GLPANEL_PC_CFLAGS "")
  set(GLPANEL_PC_LIBS "")
  foreach(library IN LISTS CMAKE_DL_LIBS)
    string(APPEND GLPANEL_PC_LIBS " -l${library}")
  endforeach()
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/glpanel.pc.in ${CMAKE_CURRENT_BINARY_DIR}/glpanel.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/glpanel.pc DESTINATION ${GLPANEL_PC_DIR})
