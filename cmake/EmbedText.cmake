# Compiles a text file into the program as a std::string_view named NAME,
# so nothing is read from disk at run time. SOURCE is relative to the calling
# folder.
set(EMBED_TEXT_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedTextScript.cmake)

function(embed_text source name output)
  set(input ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${input} -DNAME=${name} -DOUTPUT=${output} -P ${EMBED_TEXT_SCRIPT}
    DEPENDS ${input} ${EMBED_TEXT_SCRIPT}
    COMMENT "Embedding ${source}")
endfunction()
