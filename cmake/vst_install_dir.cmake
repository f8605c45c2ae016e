# mirox_vst_install_dir(<out> <explicit dir> <prefix> <prefix was chosen> <home>)
# Where `cmake --install` puts the plug-ins. A folder given outright wins. A prefix chosen at
# configure time (a packager's /usr, say) means the system-wide folder below it, <prefix>/lib/vst,
# which Linux hosts scan; left relative, so `cmake --install --prefix` and DESTDIR move it too.
# With no prefix chosen, the user's own ~/.vst, where a plain `cmake --install` needs no root.
function(mirox_vst_install_dir out explicit_dir prefix prefix_chosen home)
  if(NOT "${explicit_dir}" STREQUAL "")
    set(dir "${explicit_dir}")
  elseif(prefix_chosen OR "${home}" STREQUAL "")
    set(dir "lib/vst")
  else()
    set(dir "${home}/.vst")
  endif()
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

# Whether CMAKE_INSTALL_PREFIX was chosen, rather than left at CMake's default. CMake says it
# left the default only on a build tree's first run, so that default is remembered for later runs.
function(mirox_install_prefix_chosen out)
  if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(MIROX_DEFAULT_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}" CACHE INTERNAL "CMake's own install prefix")
  endif()
  if(DEFINED MIROX_DEFAULT_INSTALL_PREFIX AND "${CMAKE_INSTALL_PREFIX}" STREQUAL "${MIROX_DEFAULT_INSTALL_PREFIX}")
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()
