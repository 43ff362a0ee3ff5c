# Copies the licence of the face the glyph data was made from beside the
# page: the copyright file of the Debian package that ships the face.
#   cmake -DFACE_LIST=face_file.txt -DOUTPUT=FONT-LICENCE.txt -P font_licence.cmake
file(STRINGS ${FACE_LIST} face LIMIT_COUNT 1)
execute_process(COMMAND dpkg-query -S ${face} OUTPUT_VARIABLE owner RESULT_VARIABLE result
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "No Debian package ships ${face}; its licence cannot be put beside the page")
endif()
string(REGEX REPLACE ":.*" "" package "${owner}")
set(copyright /usr/share/doc/${package}/copyright)
if(NOT EXISTS ${copyright})
  message(FATAL_ERROR "${package} has no ${copyright}")
endif()
get_filename_component(face_name ${face} NAME)
file(READ ${copyright} terms)
file(WRITE ${OUTPUT} "The text display of Orvanth in the browser is drawn from the glyph\n"
     "outlines of ${face_name}, from the Debian package ${package}.\n"
     "Its copyright and licence follow.\n\n${terms}")
