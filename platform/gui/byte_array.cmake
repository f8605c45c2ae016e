# mirox_cpp_bytes(<file> <bytes variable> <count variable>): the file's bytes as the body of a
# C++ array initialiser ("0x12,0x34,...", sixteen bytes a line, so the generated file stays
# readable in a diff viewer) and their number. Shared by the picture table and the font.
function(mirox_cpp_bytes path bytesVar countVar)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR byteCount "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])" "\\1\n" hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  set(${bytesVar} "${bytes}" PARENT_SCOPE)
  set(${countVar} ${byteCount} PARENT_SCOPE)
endfunction()
