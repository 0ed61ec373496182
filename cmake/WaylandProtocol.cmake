# A Wayland protocol's client code, made from its XML description by
# wayland-scanner into the build folder: a static library of the generated
# C (built without our own targets' warning flags) that gives its users the
# header, NAME-client-protocol.h. The directory that calls it must have
# enabled C.
function(glpanel_wayland_protocol target xml)
  find_program(GLPANEL_WAYLAND_SCANNER wayland-scanner REQUIRED)
  get_filename_component(name ${xml} NAME_WE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
  add_custom_command(OUTPUT ${dir}/${name}-client-protocol.h ${dir}/${name}-protocol.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${GLPANEL_WAYLAND_SCANNER} client-header ${xml} ${dir}/${name}-client-protocol.h
    COMMAND ${GLPANEL_WAYLAND_SCANNER} private-code ${xml} ${dir}/${name}-protocol.c
    DEPENDS ${xml} VERBATIM)
  add_library(${target} STATIC ${dir}/${name}-protocol.c ${dir}/${name}-client-protocol.h)
  target_include_directories(${target} PUBLIC ${dir})
  target_link_libraries(${target} PUBLIC PkgConfig::GLPANEL_WAYLAND_CLIENT)
endfunction()
