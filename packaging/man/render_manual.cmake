# Turns one manual page's scdoc source into roff, with the install paths
# filled in. Called at build time:
#   cmake -DSCDOC=... -DSOURCE=x.1.scd.in -DOUTPUT=x.1 -DPARCORA_...=... -P render_manual.cmake
configure_file("${SOURCE}" "${OUTPUT}.scd" @ONLY)
execute_process(COMMAND "${SCDOC}" INPUT_FILE "${OUTPUT}.scd" OUTPUT_VARIABLE roff
                ERROR_VARIABLE complaint RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scdoc could not read ${SOURCE}: ${complaint}")
endif()
# Option names, source names and paths must be copied exactly as they stand,
# so words are never hyphenated nor broken after a dash at line ends. scdoc
# turns hyphenation off before the title macro, which turns it on again; say
# it after.
string(REGEX REPLACE "(\n\\.TH [^\n]*\n)" "\\1.nh\n.ad l\n.cflags 0 -\n" roff "${roff}")
file(WRITE "${OUTPUT}" "${roff}")
