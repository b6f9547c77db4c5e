# Installs the built project into a scratch prefix, then configures, builds and
# runs the programs of a project that finds the chart with find_package(Kymoline)
# (every executable it builds named consumer_* or tst_*).
file(REMOVE_RECURSE ${WORK_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/PackageSteps.cmake)

run_step("install" ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${WORK_DIR}/prefix)
# The plotter is installed with its man page, and runs from the prefix.
if(EXISTS ${BINARY_DIR}/kymoplot/kymoplot)
  run_step("installed kymoplot" ${WORK_DIR}/prefix/bin/kymoplot --version)
  if(NOT EXISTS ${WORK_DIR}/prefix/share/man/man1/kymoplot.1)
    message(FATAL_ERROR "kymoplot.1 is not installed")
  endif()
endif()
# The consumer is built the way the package was (a sanitizer build's library
# needs the sanitizers' runtime in the program too).
run_step("configure consumer" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/build -G Ninja
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix -DKYMOLINE_PREFIX=${WORK_DIR}/prefix
  -DCMAKE_CXX_COMPILER=${CONSUMER_COMPILER}
  "-DCMAKE_CXX_FLAGS=${CONSUMER_CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_LINKER_FLAGS}")
run_step("build consumer" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
file(GLOB consumers ${WORK_DIR}/build/consumer_* ${WORK_DIR}/build/tst_*)
foreach(consumer IN LISTS consumers)
  if(IS_DIRECTORY ${consumer})
    continue()
  endif()
  run_step("run ${consumer}" ${consumer})
endforeach()
