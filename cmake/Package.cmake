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
install(EXPORT GlPanelTargets NAMESPACE GlPanel:: DESTINATION ${GLPANEL_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/GlPanelConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/GlPanelConfig.cmake INSTALL_DESTINATION ${GLPANEL_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/GlPanelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/GlPanelConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/GlPanelConfigVersion.cmake
  DESTINATION ${GLPANEL_CMAKE_DIR})

configure_file(${CMAKE_CURRENT_LIST_DIR}/glpanel.pc.in ${CMAKE_CURRENT_BINARY_DIR}/glpanel.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/glpanel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
