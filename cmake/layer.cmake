# The platform layers, the shared signal blocks and each plug-in's sources are linked into
# several programs: the deliverable, its tests, the benchmarks. Where every consumer compiles
# them with the same flags they are compiled once per build, and each consumer links its own
# copy of the objects, so per-module state stays per module and every symbol stays hidden.
# Not in the 32-bit build, where the plain (x87) and SSE2 deliverables compile them with
# different floating-point models, nor in the fuzzing build, whose targets instrument all
# they compile.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$" OR MIROX_FUZZ)
  set(MIROX_LAYER_OBJECTS OFF)
else()
  set(MIROX_LAYER_OBJECTS ON)
endif()

# mirox_layer_sources(<interface library> <source>...)
# Hands the sources to every consumer of the interface library: as objects compiled once
# where MIROX_LAYER_OBJECTS holds, else as sources each consumer compiles. May be called
# again for the same library with more sources.
function(mirox_layer_sources layer)
  if(NOT MIROX_LAYER_OBJECTS)
    target_sources(${layer} INTERFACE ${ARGN})
    return()
  endif()
  if(TARGET ${layer}_objects)
    target_sources(${layer}_objects PRIVATE ${ARGN})
    return()
  endif()
  add_library(${layer}_objects OBJECT ${ARGN})
  # The layer's usage requirements and those of all it links, read when the build is
  # generated, so that links added after this call count too.
  foreach(requirement INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    set_property(TARGET ${layer}_objects APPEND PROPERTY ${requirement}
      $<TARGET_PROPERTY:${layer},INTERFACE_${requirement}>)
  endforeach()
  target_sources(${layer} INTERFACE $<TARGET_OBJECTS:${layer}_objects>)
endfunction()
