# Run by ctest as it starts (a TEST_INCLUDE_FILES entry per test program):
# asks the program for its tests and adds one ctest test per suite, which
# runs that suite's tests in one process. Each test still gets folders of
# its own (TestHome.cpp); a process per suite spares the start-up of the
# program's libraries for every test.
# Set by the caller: VQ_EXE, VQ_PREFIX, VQ_HOME, VQ_ENV (a list), VQ_TIMEOUT,
# VQ_FIXTURE, VQ_CMAKE (ctest knows no CMAKE_COMMAND) and VQ_SHARDS (when
# above 0, that many ctest tests for the program instead, each running every
# VQ_SHARDS'th test through googletest's sharding, and in folders of its own).
# A second run of the suite beside this one (scripts/stress-tests.sh) keeps
# its folders elsewhere.
if(DEFINED ENV{VQ_TEST_HOMES})
  get_filename_component(exeName "${VQ_HOME}" NAME)
  set(VQ_HOME "$ENV{VQ_TEST_HOMES}/${exeName}")
endif()
if(NOT EXISTS "${VQ_EXE}")
  add_test("${VQ_PREFIX}:NOT_BUILT" "${VQ_EXE}")
  return()
endif()
if(VQ_SHARDS GREATER 0)
  math(EXPR last "${VQ_SHARDS} - 1")
  foreach(shard RANGE ${last})
    math(EXPR number "${shard} + 1")
    set(name "${VQ_PREFIX}:${number}of${VQ_SHARDS}")
    add_test("${name}" "${VQ_EXE}")
    set_tests_properties("${name}" PROPERTIES
      ENVIRONMENT "${VQ_ENV};VQ_TEST_ROOT=${VQ_HOME}/shard${number};GTEST_TOTAL_SHARDS=${VQ_SHARDS};GTEST_SHARD_INDEX=${shard}"
      TIMEOUT "${VQ_TIMEOUT}"
      FIXTURES_REQUIRED "${VQ_FIXTURE}")
  endforeach()
  return()
endif()
execute_process(
  COMMAND "${VQ_CMAKE}" -E env ${VQ_ENV} "VQ_TEST_ROOT=${VQ_HOME}/list" "${VQ_EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  # Still a test, so the run fails and says why.
  add_test("${VQ_PREFIX}:LIST_FAILED" "${VQ_EXE}" --gtest_list_tests)
  return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line is its name and a full stop at the start of the line
  # (typed and parameterised suites add a comment after it).
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(REPLACE "/" "_" folder "${suite}")
    set(name "${VQ_PREFIX}:${suite}")
    add_test("${name}" "${VQ_EXE}" "--gtest_filter=${suite}.*")
    set_tests_properties("${name}" PROPERTIES
      ENVIRONMENT "${VQ_ENV};VQ_TEST_ROOT=${VQ_HOME}/${folder}"
      TIMEOUT "${VQ_TIMEOUT}"
      FIXTURES_REQUIRED "${VQ_FIXTURE}")
  endif()
endforeach()
