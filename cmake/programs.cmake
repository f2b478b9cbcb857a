# Tests of the programs cvpack writes (included from CMakeLists.txt): signed compiled
# scripts (osslsigncode with a test certificate), and the icon and version resources that
# cvpack build puts into a runtime.  They need the mingw-w64 compilers, openssl and
# osslsigncode (scripts/setup.sh installs them).
if(CORVANE_REGISTER_TESTS AND TARGET cvpack AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME cvpack.signed
    COMMAND ${CORVANE_ROOT}/tests/cvpack/cvpack_signed.sh $<TARGET_FILE:cvpack>)
  set_tests_properties(cvpack.signed PROPERTIES TIMEOUT 120 LABELS cli)
endif()
