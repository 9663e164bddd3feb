# Run by ctest as it starts (a TEST_INCLUDE_FILES entry per test program):
# asks the program for its tests and adds one ctest test per suite, which
# runs that suite's tests in one process. Each test still gets folders of
# its own (TestHome.cpp); a process per suite spares the start-up of the
# program's libraries for every test.
# Set by the caller: VQ_EXE, VQ_PREFIX, VQ_HOME, VQ_ENV (a list), VQ_TIMEOUT,
# VQ_FIXTURE, VQ_CMAKE (ctest knows no CMAKE_COMMAND), VQ_SPLIT (suites run
# as several processes, "Suite:count" each) and VQ_SHARDS (when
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
# A suite as one test, or, when VQ_SPLIT names it, as that many tests,
# each running every so many'th of its tests by name (not by googletest's
# sharding, whose settings a second program the test starts would inherit).
macro(vq_add_suite)
  string(REPLACE "/" "_" folder "${suite}")
  set(name "${VQ_PREFIX}:${suite}")
  set(parts 1)
  foreach(split IN LISTS VQ_SPLIT)
    string(REPLACE ":" ";" pair "${split}")
    list(GET pair 0 splitSuite)
    if(splitSuite STREQUAL suite)
      list(GET pair 1 parts)
    endif()
  endforeach()
  list(LENGTH suiteTests count)
  if(parts GREATER count)
    set(parts ${count})
  endif()
  if(parts GREATER 1)
    math(EXPR last "${parts} - 1")
    foreach(part RANGE ${last})
      math(EXPR number "${part} + 1")
      set(filter "")
      set(index 0)
      foreach(test IN LISTS suiteTests)
        math(EXPR mine "${index} % ${parts}")
        if(mine EQUAL part)
          string(APPEND filter ":${suite}.${test}")
        endif()
        math(EXPR index "${index} + 1")
      endforeach()
      string(SUBSTRING "${filter}" 1 -1 filter)
      add_test("${name}:${number}of${parts}" "${VQ_EXE}" "--gtest_filter=${filter}")
      set_tests_properties("${name}:${number}of${parts}" PROPERTIES
        ENVIRONMENT "${VQ_ENV};VQ_TEST_ROOT=${VQ_HOME}/${folder}/${number}of${parts}"
        TIMEOUT "${VQ_TIMEOUT}"
        FIXTURES_REQUIRED "${VQ_FIXTURE}")
    endforeach()
  else()
    add_test("${name}" "${VQ_EXE}" "--gtest_filter=${suite}.*")
    set_tests_properties("${name}" PROPERTIES
      ENVIRONMENT "${VQ_ENV};VQ_TEST_ROOT=${VQ_HOME}/${folder}"
      TIMEOUT "${VQ_TIMEOUT}"
      FIXTURES_REQUIRED "${VQ_FIXTURE}")
  endif()
endmacro()

string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(suiteTests "")
foreach(line IN LISTS lines)
  # A suite's line is its name and a full stop at the start of the line
  # (typed and parameterised suites add a comment after it); its tests'
  # lines follow, indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    if(NOT suite STREQUAL "")
      vq_add_suite()
    endif()
    set(suite "${CMAKE_MATCH_1}")
    set(suiteTests "")
  elseif(line MATCHES "^  ([^ #]+)")
    list(APPEND suiteTests "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT suite STREQUAL "")
  vq_add_suite()
endif()
