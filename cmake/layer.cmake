# The platform layers, the shared signal blocks and each plug-in's sources are linked into
# several programs: the deliverables, their tests, the benchmarks. They are compiled once per
# build (once per floating-point model in the 32-bit build, where the plain deliverables are
# x87 code and the SSE build SSE2 code), and each consumer links its own copy of the objects,
# so per-module state stays per module and every symbol stays hidden. Not in the fuzzing
# build, whose targets instrument all they compile.
if(MIROX_FUZZ)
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
  set(sets ${layer}_objects)
  foreach(model ${MIROX_FLOAT_MODELS})
    list(APPEND sets ${layer}_objects_${model})
  endforeach()
  if(MIROX_FLOAT_MODELS)
    list(REMOVE_AT sets 0)
  endif()
  list(GET sets 0 first)
  if(TARGET ${first})
    foreach(set ${sets})
      target_sources(${set} PRIVATE ${ARGN})
    endforeach()
    return()
  endif()
  foreach(set ${sets})
    add_library(${set} OBJECT ${ARGN})
    # The layer's usage requirements and those of all it links, read when the build is
    # generated, so that links added after this call count too.
    foreach(requirement INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
      set_property(TARGET ${set} APPEND PROPERTY ${requirement}
        $<TARGET_PROPERTY:${layer},INTERFACE_${requirement}>)
    endforeach()
  endforeach()
  if(NOT MIROX_FLOAT_MODELS)
    target_sources(${layer} INTERFACE $<TARGET_OBJECTS:${layer}_objects>)
    return()
  endif()
  # Each model's objects are built only when a consumer of that model links them; a consumer
  # without a model (mirox_target_float_model) takes the plain ones.
  foreach(model ${MIROX_FLOAT_MODELS})
    set_target_properties(${layer}_objects_${model} PROPERTIES EXCLUDE_FROM_ALL ON)
    target_compile_options(${layer}_objects_${model} PRIVATE ${MIROX_FLOAT_MODEL_${model}_OPTIONS})
  endforeach()
  target_sources(${layer} INTERFACE
    "$<IF:$<STREQUAL:$<TARGET_PROPERTY:MIROX_FLOAT_MODEL>,sse>,$<TARGET_OBJECTS:${layer}_objects_sse>,$<TARGET_OBJECTS:${layer}_objects_x87>>")
endfunction()
