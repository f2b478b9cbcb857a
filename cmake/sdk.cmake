# The extension SDK's sample library and the test libraries of EXTERNAL (included from
# CMakeLists.txt for the Windows presets, so CI builds them for both architectures).
#
# Extension libraries are linked statically (-static): a library must not need the
# compiler's runtime DLLs beside it.

function(corvane_extension target)
  add_library(${target} SHARED ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "")  # sample.dll, not libsample.dll
  target_include_directories(${target} PRIVATE ${CORVANE_ROOT}/sdk)
  target_compile_options(${target} PRIVATE ${CORVANE_WARNINGS})
  target_link_options(${target} PRIVATE -static)
endfunction()

# The sample of sdk/README.md.
corvane_extension(sample ${CORVANE_ROOT}/sdk/sample/sample.c)
target_link_libraries(sample PRIVATE user32)

# tests/extensions: the libraries that the EXTERNAL scenarios load.
corvane_extension(cvtestext ${CORVANE_ROOT}/tests/extensions/testext.cpp)
corvane_extension(cvnoinit ${CORVANE_ROOT}/tests/extensions/noinit.c)
# A library that needs a DLL of its own, which EXTERNAL must find beside the library.
add_library(cvhelper SHARED ${CORVANE_ROOT}/tests/extensions/helper.c)
set_target_properties(cvhelper PROPERTIES PREFIX "")
target_compile_options(cvhelper PRIVATE ${CORVANE_WARNINGS})
target_link_options(cvhelper PRIVATE -static)
corvane_extension(cvdepext ${CORVANE_ROOT}/tests/extensions/depext.c)
target_link_libraries(cvdepext PRIVATE cvhelper)

# tests/extensions/planted.c: libraries named like system libraries that are not among
# Windows' known DLLs, for the scenario that plants them beside a program (version.dll,
# winmm.dll, comctl32.dll in planted/). Undecorated names on 32-bit too (--kill-at).
foreach(_planted version winmm comctl32)
  add_library(planted_${_planted} SHARED ${CORVANE_ROOT}/tests/extensions/planted.c)
  set_target_properties(planted_${_planted} PROPERTIES PREFIX "" OUTPUT_NAME ${_planted}
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/planted)
  target_compile_options(planted_${_planted} PRIVATE ${CORVANE_WARNINGS})
  target_link_options(planted_${_planted} PRIVATE -static -Wl,--kill-at)
endforeach()
