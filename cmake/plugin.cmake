# mirox_add_vst_plugin(<target> OUTPUT <file name> [SSE] [NO_INSTALL] SOURCES ... [LIBS ...] [DEFINES ...])
# Builds one deliverable: a module that exports VSTPluginMain and main and nothing else.
# `cmake --install` puts it into MIROX_VST_DIR (CMakeLists.txt); NO_INSTALL keeps test-only modules out.
function(mirox_add_vst_plugin target)
  cmake_parse_arguments(ARG "SSE;NO_INSTALL" "OUTPUT" "SOURCES;LIBS;DEFINES" ${ARGN})
  add_library(${target} MODULE ${ARG_SOURCES} ${MIROX_VST_ENTRY})
  target_link_libraries(${target} PRIVATE mirox_vst ${ARG_LIBS})
  target_compile_definitions(${target} PRIVATE ${ARG_DEFINES})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT} PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/plugins)
  mirox_target_float_model(${target} ${ARG_SSE})
  if(NOT ARG_NO_INSTALL)
    install(TARGETS ${target} LIBRARY DESTINATION ${MIROX_VST_DIR})
    # The host-level probes check that they cover every deliverable.
    set_property(GLOBAL APPEND PROPERTY MIROX_DELIVERABLES ${target})
  endif()
  if(WIN32)
    target_sources(${target} PRIVATE ${MIROX_VST_DEF})
    target_link_options(${target} PRIVATE -Wl,--enable-stdcall-fixup)
  else()
    target_link_options(${target} PRIVATE -Wl,--version-script=${MIROX_VST_MAP} -Wl,--no-undefined)
  endif()
endfunction()

# The plain 32-bit Windows build generates x87 code; the SSE build generates SSE2 code.
# Elsewhere SSE2 is the baseline and both builds use it.
function(mirox_target_float_model target sse)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
    if(sse)
      target_compile_options(${target} PRIVATE -msse2 -mfpmath=sse)
    else()
      target_compile_options(${target} PRIVATE -march=i686 -mfpmath=387)
    endif()
  endif()
endfunction()
