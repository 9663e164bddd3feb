# Empties a test program's home folder and makes its XDG and temporary
# folders again. Usage: cmake -DHOME=<folder> -P FreshHome.cmake
if(NOT HOME)
  message(FATAL_ERROR "FreshHome.cmake needs -DHOME=<folder>")
endif()
file(REMOVE_RECURSE ${HOME})
foreach(sub .local/share .local/state .config .cache run tmp)
  file(MAKE_DIRECTORY ${HOME}/${sub})
endforeach()
# The runtime folder must be private, as the desktop's is.
file(CHMOD ${HOME}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
