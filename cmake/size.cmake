# Size of the shipped Windows programs (included from CMakeLists.txt for the Windows presets,
# once every target exists).
#
# Each function and datum gets a section of its own, so that the linker drops whatever the
# program never reaches (--gc-sections), and the shipped programs are stripped (-s). The
# interpreter core keeps its optimisation level (-O3); only the cold dialog and desktop
# code below is compiled for size. The 32-bit runtime must stay within
# CORVANE_RUNTIME_SIZE_LIMIT bytes, which the test ship.runtime_size checks
# (ctest --preset win32; the 64-bit build checks its own runtime against a limit of its own).
# The test ship.imports_NAME checks the libraries each shipped program imports.

set(CORVANE_SIZE_COMPILE_OPTIONS -ffunction-sections -fdata-sections)
set(CORVANE_SIZE_LINK_OPTIONS -Wl,--gc-sections -s)

foreach(_lib corvane_core corvane_win corvane_host)
  if(TARGET ${_lib})
    target_compile_options(${_lib} PRIVATE ${CORVANE_SIZE_COMPILE_OPTIONS})
  endif()
endforeach()
foreach(_program cvrun cvpack cvcon)
  if(TARGET ${_program})
    target_compile_options(${_program} PRIVATE ${CORVANE_SIZE_COMPILE_OPTIONS})
    target_link_options(${_program} PRIVATE ${CORVANE_SIZE_LINK_OPTIONS})
  endif()
endforeach()

# The dialog window and the desktop handlers (corvane_win) are compiled for size: they wait
# on the user and on the system, never on the interpreter. The message pump that the main
# loop runs before every line (Application.cpp) keeps the build's level, as do the host and
# the interpreter core.
if(TARGET corvane_win)
  get_target_property(_win_sources corvane_win SOURCES)
  foreach(_source IN LISTS _win_sources)
    cmake_path(GET _source FILENAME _name)
    if(NOT _name STREQUAL "Application.cpp")
      set_property(SOURCE ${_source} TARGET_DIRECTORY corvane_win APPEND PROPERTY COMPILE_OPTIONS -Os)
    endif()
  endforeach()
endif()
# The host's file functions (FILE, DIRECTORY and the like), the start and end of the run,
# the headless streams and the opening of the trace and profile files are as cold; the host
# object itself (WinHost.cpp), whose message call the main loop makes, keeps the level.
if(TARGET corvane_host)
  set_property(SOURCE ${CORVANE_ROOT}/src/host/HostFiles.cpp
    ${CORVANE_ROOT}/src/host/Runtime.cpp ${CORVANE_ROOT}/src/host/Headless.cpp
    ${CORVANE_ROOT}/src/host/RunObservers.cpp TARGET_DIRECTORY corvane_host
    APPEND PROPERTY COMPILE_OPTIONS -Os)
endif()

# The ship limit of the 32-bit runtime; the 64-bit runtime is checked against a limit of
# its own so that what the 32-bit build would notice only later shows up here too.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(_limit 700000)
else()
  set(_limit 900000)
endif()
set(CORVANE_RUNTIME_SIZE_LIMIT ${_limit} CACHE STRING
  "Largest size in bytes of the shipped runtime CVRUN.EXE (checked by ship.runtime_size)")

if(TARGET cvrun)
  # Registered in the win32 build as well: the check runs CMake, never the 32-bit program.
  enable_testing()
  add_test(NAME ship.runtime_size
    COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:cvrun> -DLIMIT=${CORVANE_RUNTIME_SIZE_LIMIT}
            -P ${CORVANE_ROOT}/cmake/check-size.cmake)
  set_tests_properties(ship.runtime_size PROPERTIES TIMEOUT 30 LABELS ship)
endif()

# The shipped programs import only Windows' known DLLs (cmake/check-imports.cmake); the
# runtime also comctl32, which its manifest takes from the side-by-side assembly.
foreach(_program cvrun cvpack cvcon)
  if(TARGET ${_program})
    set(_also)
    if(_program STREQUAL "cvrun")
      set(_also -DALSO=comctl32)
    endif()
    add_test(NAME ship.imports_${_program}
      COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DFILE=$<TARGET_FILE:${_program}>
              ${_also} -P ${CORVANE_ROOT}/cmake/check-imports.cmake)
    set_tests_properties(ship.imports_${_program} PROPERTIES TIMEOUT 30 LABELS ship)
  endif()
endforeach()
