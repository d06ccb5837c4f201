# Writes the manual page of quelvor-cli from its template and the program's usage text.
#
# Writes the manual page of quelvor-cli from its template and the program's own usage text,
# so that `quelvor-cli --help` and the page cannot say different things. The usage text's
# first block ("usage: ...") becomes the SYNOPSIS; every later block, opened by a line such
# as "exit status:", becomes a section of that name (EXIT STATUS), its lines kept as they are.
#
#   cmake -DCLI=quelvor-cli -DTEMPLATE=quelvor-cli.1.in -DOUTPUT=quelvor-cli.1
#         -DPROJECT_VERSION=... -DQUELVOR_INSTALL_DIR=... -P usage-to-man.cmake
# writes OUTPUT and OUTPUT.gz (compressed as Debian installs manual pages).

execute_process(COMMAND "${CLI}" --help OUTPUT_VARIABLE usage RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR usage STREQUAL "")
  message(FATAL_ERROR "${CLI} --help failed (${status})")
endif()

# roff: a backslash is written \e, a minus \-, and a line must not start with a control
# character. The text is handled whole, never as a CMake list, since it holds semicolons.
string(REPLACE "\\" "\\e" usage "${usage}")
string(REPLACE "-" "\\-" usage "${usage}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" usage "${usage}")

string(REGEX MATCH "^usage: [^\n]*\n(       [^\n]*\n)*" synopsis "${usage}")
if(synopsis STREQUAL "")
  message(FATAL_ERROR "the usage text does not start with \"usage: \"")
endif()
string(LENGTH "${synopsis}" synopsis_length)
string(SUBSTRING "${usage}" ${synopsis_length} -1 sections)
# The synopsis lines lose the indentation that lined them up under "usage: ".
string(REGEX REPLACE "^usage: " "" synopsis "${synopsis}")
string(REPLACE "\n       " "\n" synopsis "${synopsis}")
set(SYNOPSIS ".SH SYNOPSIS\n.nf\n${synopsis}.fi")

if(NOT sections MATCHES "^[a-z][a-z ]*:\n")
  message(FATAL_ERROR "after the usage lines the text must open a block such as \"commands:\"")
endif()
string(REGEX MATCHALL "(^|\n)[a-z][a-z ]*:\n" headings "${sections}")
set(sections "\n${sections}")
foreach(heading IN LISTS headings)
  string(STRIP "${heading}" heading)
  string(REGEX REPLACE ":$" "" name "${heading}")
  string(TOUPPER "${name}" name)
  string(REPLACE "\n${heading}\n" "\n.fi\n.SH ${name}\n.nf\n" sections "${sections}")
endforeach()
# The text opened with ".fi" before the first section and leaves the last one open.
string(REGEX REPLACE "^\n\\.fi\n" "" sections "${sections}")
set(SECTIONS "${sections}.fi")

configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
execute_process(COMMAND gzip -9 -n -c "${OUTPUT}" OUTPUT_FILE "${OUTPUT}.gz" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${OUTPUT} failed")
endif()
