# cmake -P vst_install_dir_check.cmake: where the plug-ins go for each way of configuring.
cmake_policy(SET CMP0007 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/vst_install_dir.cmake)
set(failures "")
foreach(row
    "explicit /opt/vst|/usr|TRUE|/home/a|/opt/vst"
    "packager's prefix|/usr|TRUE|/home/a|lib/vst"
    "no prefix chosen|/usr/local|FALSE|/home/a|/home/a/.vst"
    "no home|/usr/local|FALSE||lib/vst")
  string(REPLACE "|" ";" f "${row}")
  list(GET f 0 name)
  list(GET f 1 prefix)
  list(GET f 2 chosen)
  list(GET f 3 home)
  list(GET f 4 expected)
  set(explicit "")
  if(name MATCHES "^explicit (.*)")
    set(explicit "${CMAKE_MATCH_1}")
  endif()
  mirox_vst_install_dir(dir "${explicit}" "${prefix}" ${chosen} "${home}")
  if(NOT dir STREQUAL expected)
    string(APPEND failures "${name}: ${dir}, expected ${expected}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
