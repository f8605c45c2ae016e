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
# Elsewhere SSE2 is the baseline and both builds use it. A target's model is also its
# property MIROX_FLOAT_MODEL (x87 or sse), by which it takes the matching layer objects
# (cmake/layer.cmake).
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
  set(MIROX_FLOAT_MODELS x87 sse)
else()
  set(MIROX_FLOAT_MODELS "")
endif()
set(MIROX_FLOAT_MODEL_x87_OPTIONS -march=i686 -mfpmath=387)
set(MIROX_FLOAT_MODEL_sse_OPTIONS -msse2 -mfpmath=sse)
function(mirox_target_float_model target sse)
  if(MIROX_FLOAT_MODELS)
    set(model x87)
    if(sse)
      set(model sse)
    endif()
    target_compile_options(${target} PRIVATE ${MIROX_FLOAT_MODEL_${model}_OPTIONS})
    set_target_properties(${target} PROPERTIES MIROX_FLOAT_MODEL ${model})
  endif()
endfunction()
