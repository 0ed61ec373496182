# Links a library's archive whole into whatever links target: start-up
# sections and class registrations that nothing names must not be left out.
# The GNU linker (on Linux and mingw-w64's, the project's two) is told in one
# argument, which CMake passes on as it is and keeps beside the archive, as
# it would not keep separate option items; an installed package says the
# same with the installed archive's path. CMake's own way to say it
# ($<LINK_LIBRARY:WHOLE_ARCHIVE>) needs 3.24 in every host that finds the
# package, and Ubuntu 22.04 ships 3.22. The library is linked as usual too,
# for what it needs in turn; that second mention pulls nothing more.
#   glpanel_link_whole(TARGET PUBLIC|INTERFACE|PRIVATE LIBRARY-TARGET)
include(GNUInstallDirs)
function(glpanel_link_whole target scope library)
  get_target_property(real ${library} ALIASED_TARGET)
  if(NOT real)
    set(real ${library})
  endif()
  get_target_property(file_name ${real} OUTPUT_NAME)
  if(NOT file_name)
    set(file_name ${real})
  endif()
  set(installed "$<INSTALL_PREFIX>/${CMAKE_INSTALL_LIBDIR}/${CMAKE_STATIC_LIBRARY_PREFIX}${file_name}${CMAKE_STATIC_LIBRARY_SUFFIX}")
  target_link_libraries(${target} ${scope}
    "$<BUILD_INTERFACE:-Wl,--whole-archive,$<TARGET_FILE:${real}>,--no-whole-archive>"
    "$<INSTALL_INTERFACE:-Wl,--whole-archive,${installed},--no-whole-archive>"
    ${library})
endfunction()
