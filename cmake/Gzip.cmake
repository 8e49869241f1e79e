include_guard(GLOBAL)

# vb_gzip(TARGET SOURCE OUTPUT): builds OUTPUT, a name ending in .gz, from SOURCE with
# gzip -9n, which stores neither the name nor the time, so the same source always gives
# the same bytes. TARGET builds it; whatever installs the file depends on TARGET.
find_program(VB_GZIP gzip REQUIRED)

function(vb_gzip target source output)
  string(REGEX REPLACE "\\.gz$" "" plain ${output})
  get_filename_component(output_dir ${output} DIRECTORY)
  get_filename_component(name ${output} NAME)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
    COMMAND ${VB_GZIP} -9nf ${plain}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
