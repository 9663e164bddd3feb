# Empties a test program's folder before its suites run, so that only this
# run's failed tests leave folders there. Each test makes its own home in
# it (TestHome.cpp); $VQ_TEST_HOMES moves them all elsewhere.
# Usage: cmake -DHOME=<folder> -P FreshHome.cmake
if(DEFINED ENV{VQ_TEST_HOMES})
  get_filename_component(exeName "${HOME}" NAME)
  set(HOME "$ENV{VQ_TEST_HOMES}/${exeName}")
endif()
if(NOT HOME)
  message(FATAL_ERROR "FreshHome.cmake needs -DHOME=<folder>")
endif()
file(REMOVE_RECURSE ${HOME})
file(MAKE_DIRECTORY ${HOME})
