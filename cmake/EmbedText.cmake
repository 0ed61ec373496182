# Compiles a text file into the program as a std::string_view named NAME,
# so nothing is read from disk at run time.
set(EMBED_TEXT_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedTextScript.cmake)

function(embed_text source name output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/${source} -DNAME=${name} -DOUTPUT=${output} -P ${EMBED_TEXT_SCRIPT}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source} ${EMBED_TEXT_SCRIPT}
    COMMENT "Embedding ${source}")
endfunction()
