# A Windows program with its debug information in a file beside it
# (PROGRAM.exe.debug, found by debuggers through the program's debug link):
# Wine maps the whole .exe, and the DWARF sections of a RelWithDebInfo
# build are most of it (about 9 of Project1's 10 MiB), so every start
# would pay for them. Release and MinSizeRel programs have none to move.
if(WIN32 AND CMAKE_OBJCOPY AND CMAKE_BUILD_TYPE MATCHES "^(Debug|RelWithDebInfo)$")
  set(GLPANEL_DEBUG_INFO_APART ON)
else()
  set(GLPANEL_DEBUG_INFO_APART OFF)
endif()

function(glpanel_debug_info_apart target)
  if(NOT GLPANEL_DEBUG_INFO_APART)
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug $<TARGET_FILE:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    COMMENT "Moving ${target}'s debug information to $<TARGET_FILE_NAME:${target}>.debug"
    VERBATIM)
endfunction()
