# End-to-end tests under Wine (included from CMakeLists.txt for the Windows presets).
#
# cvdrive.exe, the driver program (tests/e2e/driver/), finds the runtime's windows,
# reads them and presses, types and clicks as a user would. Every scenario
# tests/e2e/scenarios/NAME.scn becomes the CTest test e2e.NAME, run by
# tests/e2e/run_scenario.py. The tests exist only where Windows programs can run
# (win64, whose emulator is wine64) and must run inside the Wine session that
# scripts/test.sh or scripts/with-wine.sh prepares.

file(GLOB CVDRIVE_SOURCES CONFIGURE_DEPENDS ${CORVANE_ROOT}/tests/e2e/driver/*.cpp)
add_executable(cvdrive ${CVDRIVE_SOURCES})
target_link_libraries(cvdrive PRIVATE user32 gdi32 ole32 uuid shell32)
corvane_defaults(cvdrive)

# A DDE server whose items answer at once, late or never, for the @DDEITEM scenarios.
add_executable(cvddeserver WIN32 ${CORVANE_ROOT}/tests/dde/ddeserver.cpp)
target_link_libraries(cvddeserver PRIVATE user32)
corvane_defaults(cvddeserver)

if(CORVANE_REGISTER_TESTS AND CMAKE_CROSSCOMPILING_EMULATOR AND TARGET cvrun)
  find_program(CORVANE_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
  find_program(CORVANE_PYTHON3 NAMES python3 REQUIRED)

  # Scripts are packed with the native cvpack when it has been built (fast: no Wine
  # process), otherwise with this build's cvpack.exe under Wine.
  set(_e2e_cvpack --cvpack ${CORVANE_ROOT}/build/native/cvpack)
  if(TARGET cvpack)
    list(APPEND _e2e_cvpack --cvpack $<TARGET_FILE:cvpack>)
  endif()

  # Files that scenarios copy into their work directory: the extension libraries, the DDE
  # server, and the libraries planted beside a program under the names of system libraries.
  set(_e2e_files)
  foreach(library IN ITEMS sample cvtestext cvnoinit cvdepext cvhelper cvddeserver
                           planted_version planted_winmm planted_comctl32)
    if(TARGET ${library})
      list(APPEND _e2e_files --file ${library}=$<TARGET_FILE:${library}>)
    endif()
  endforeach()

  file(GLOB E2E_SCENARIOS CONFIGURE_DEPENDS ${CORVANE_ROOT}/tests/e2e/scenarios/*.scn)
  foreach(scenario IN LISTS E2E_SCENARIOS)
    cmake_path(GET scenario STEM LAST_ONLY name)
    add_test(NAME e2e.${name}
      COMMAND ${CORVANE_PYTHON3} ${CORVANE_ROOT}/tests/e2e/run_scenario.py
        --wine ${CMAKE_CROSSCOMPILING_EMULATOR}
        --cvdrive $<TARGET_FILE:cvdrive>
        --cvrun $<TARGET_FILE:cvrun>
        ${_e2e_cvpack}
        ${_e2e_files}
        --work ${PROJECT_BINARY_DIR}/e2e/${name}
        ${scenario})
    set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 120 LABELS e2e)
    # Scenarios that use the keyboard or the mouse need the foreground window, which a
    # box of any other test could take, and those that read the screen (pixel) need
    # their window uncovered, and those that use the clipboard (one for the desktop):
    # they run alone.  So do those that spawn another program
    # (notepad, regedit): their scripts find its window by class, as any other
    # scenario's copy of it would be found, and type into it.  And those with a locale of
    # their own: Wine keeps the user's date and time formats in the prefix's registry, and
    # every process started with another LC_ALL writes its own there.  The others only look
    # at their own process's windows and run in parallel.
    file(STRINGS ${scenario} _e2e_input REGEX "^(-[a-z] [^ ]+ )*(type|enter|escape|click|clickat|keys|choose|focus|menu|cursorat|pixel|mousepos|foreground|spawn|locale|clipboard|setclipboard)( |$)")
    # The DDE server of the @DDEITEM scenarios stops taking messages on purpose, which
    # stalls every DDE connection on the desktop, any other scenario's too.
    if(_e2e_input OR name MATCHES "^dde_(wait|busy)$")
      set_tests_properties(e2e.${name} PROPERTIES RUN_SERIAL TRUE)
    endif()
  endforeach()

  # EXITWIN ends every process of its Wine prefix, the virtual desktop included: it is
  # tested in a throw-away prefix of its own (build/win64/exitwin-prefix), with its own
  # display and wineserver, alone.
  find_program(CORVANE_BASH NAMES bash PATHS /usr/bin /bin NO_DEFAULT_PATH)
  find_program(CORVANE_BASH NAMES bash REQUIRED)
  add_test(NAME e2e.exitwin
    COMMAND ${CORVANE_BASH} ${CORVANE_ROOT}/tests/e2e/exitwin.sh ${PROJECT_BINARY_DIR}
      $<TARGET_FILE:cvrun> $<TARGET_FILE:cvdrive> ${CORVANE_ROOT}/build/native/cvpack
      $<$<TARGET_EXISTS:cvpack>:$<TARGET_FILE:cvpack>>)
  set_tests_properties(e2e.exitwin PROPERTIES TIMEOUT 180 LABELS e2e RUN_SERIAL TRUE)

  # A headless run: boxes on the standard streams, errors in words, the exit code.
  add_test(NAME e2e.headless
    COMMAND ${CORVANE_BASH} ${CORVANE_ROOT}/tests/e2e/headless.sh ${CMAKE_CROSSCOMPILING_EMULATOR}
      $<TARGET_FILE:cvrun> ${CORVANE_ROOT}/build/native/cvpack
      $<$<TARGET_EXISTS:cvpack>:$<TARGET_FILE:cvpack>>)
  set_tests_properties(e2e.headless PROPERTIES TIMEOUT 120 LABELS e2e)
endif()

# The runtime at 144 pixels per inch, in a prefix of its own whose LogPixels says so (the
# shared session's prefix stays at 96, where the scenarios above check the same layout).
if(CORVANE_REGISTER_TESTS AND CMAKE_CROSSCOMPILING_EMULATOR AND TARGET cvrun)
  file(GLOB E2E_DPI_SCENARIOS CONFIGURE_DEPENDS ${CORVANE_ROOT}/tests/e2e/dpi/*_144.scn)
  add_test(NAME e2e.dpi144
    COMMAND ${CORVANE_BASH} ${CORVANE_ROOT}/tests/e2e/dpi.sh ${PROJECT_BINARY_DIR} 144
      $<TARGET_FILE:cvrun> $<TARGET_FILE:cvdrive> ${CORVANE_ROOT}/build/native/cvpack
      ${E2E_DPI_SCENARIOS})
  set_tests_properties(e2e.dpi144 PROPERTIES TIMEOUT 240 LABELS e2e RUN_SERIAL TRUE)
endif()
