# Warnings belong to our own targets only; a host that builds us keeps its
# flags. Our scripts and CI turn GLPANEL_WARNINGS_AS_ERRORS on.
function(glpanel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${GLPANEL_WARNINGS_AS_ERRORS}>:-Werror>)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports every delete of a component as mismatched with its new:
    # it does not pair a class's destroying delete with the class's own new.
    target_compile_options(${target} PRIVATE -Wno-mismatched-new-delete)
    if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      # GCC 12 at -O2 and above reports overlapping copies inside
      # std::string's own code wherever two strings are joined (its bug
      # 105329); there is nothing of ours to change.
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(GLPANEL_SANITIZE)
      # GCC's flow analysis reads the sanitizers' instrumentation badly and
      # reports uninitialised reads inside the standard library (std::function
      # in std::regex) that cannot happen.
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
  endif()
endfunction()
