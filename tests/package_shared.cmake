# The package as shared libraries: builds the libraries with
# BUILD_SHARED_LIBS=ON, installs them into a scratch prefix, checks that each
# is versioned (a SONAME) and exports its public API only, then builds and runs
# the consumer programs against it through CMake and through pkg-config.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

include(${CMAKE_CURRENT_LIST_DIR}/PackageSteps.cmake)

set(flags "-DCMAKE_CXX_FLAGS=${CONSUMER_CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_LINKER_FLAGS}"
  "-DCMAKE_SHARED_LINKER_FLAGS=${CONSUMER_LINKER_FLAGS}" "-DCMAKE_MODULE_LINKER_FLAGS=${CONSUMER_LINKER_FLAGS}"
  -DCMAKE_CXX_COMPILER=${CONSUMER_COMPILER})
run_step("configure the shared build" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/library -G Ninja
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DKYMOLINE_BUILD_PROGRAMS=OFF ${flags})
run_step("build the shared libraries" ${CMAKE_COMMAND} --build ${WORK_DIR}/library)
run_step("install" ${CMAKE_COMMAND} --install ${WORK_DIR}/library --prefix ${prefix})

file(GLOB_RECURSE pcs ${prefix}/*/kymoline.pc)
list(GET pcs 0 pc)
get_filename_component(pcdir ${pc} DIRECTORY)
get_filename_component(libdir ${pcdir} DIRECTORY)

# Versioned, and what each library exports: the public classes, not the
# internals (the accessible interface, the line rasteriser, the owner-drawn
# menu style, the scale of rows).
foreach(library kymoline kymoline_direct kymoline_core kymoline_platform)
  set(file ${libdir}/lib${library}.so.1)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "no versioned lib${library}.so.1 in ${libdir}")
  endif()
  run_step("read lib${library}'s header" readelf -d ${file})
  if(NOT step_output MATCHES "SONAME\\)[^\n]*lib${library}\\.so\\.1\\]")
    message(FATAL_ERROR "lib${library} has no SONAME lib${library}.so.1:\n${step_output}")
  endif()
  # A symbol of an internal starts with its (mangled) name; as a parameter
  # type of a public function the name may appear further on.
  run_step("read lib${library}'s exports" nm -D --defined-only --format=just-symbols ${file})
  foreach(internal TChartAccessible TChannelAccessible LineRaster TRowScale TRowScaleCache)
    string(LENGTH ${internal} length)
    if(step_output MATCHES "(^|\n)_Z(TV|TI|TS)?N8Kymoline${length}${internal}")
      message(FATAL_ERROR "lib${library} exports ${internal}, an internal")
    endif()
  endforeach()
  run_step("read lib${library}'s exports" nm -D -C --defined-only ${file})
  set(exports_${library} "${step_output}")
endforeach()
foreach(public "TFullKymoline::staticMetaObject" "TCustomKymoline::AddPoint" "TDirectKymoline::TDirectKymoline"
    "typeinfo for Kymoline::ERangeError" "Kymoline::SetErrorDisplay")
  string(FIND "${exports_kymoline}${exports_kymoline_direct}${exports_kymoline_core}${exports_kymoline_platform}"
    "${public}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the shared build does not export ${public}")
  endif()
endforeach()

# Through CMake: the consumer programs (both editions, both at once, a uic
# form, the Designer plugin).
run_step("configure consumer" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/consumer -G Ninja
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${prefix} -DKYMOLINE_PREFIX=${prefix} ${flags})
run_step("build consumer" ${CMAKE_COMMAND} --build ${WORK_DIR}/consumer)
file(GLOB consumers ${WORK_DIR}/consumer/consumer_* ${WORK_DIR}/consumer/tst_*)
foreach(consumer IN LISTS consumers)
  if(NOT IS_DIRECTORY ${consumer})
    run_step("run ${consumer}" ${consumer})
  endif()
endforeach()

# Through pkg-config, as a Makefile would: one compiler call per edition.
set(own ${WORK_DIR}/own)
foreach(name Canvas Colors)
  file(WRITE ${own}/${name}.h "#pragma once\nstruct THost${name} {\n    int Marker = 1;\n};\n")
endforeach()
foreach(package kymoline kymoline-direct)
  run_step("pkg-config ${package}" ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pcdir}
    pkg-config --cflags --libs ${package})
  string(STRIP "${step_output}" pkgflags)
  separate_arguments(pkgflags UNIX_COMMAND "${pkgflags}")
  separate_arguments(extra UNIX_COMMAND "${CONSUMER_CXX_FLAGS} ${CONSUMER_LINKER_FLAGS}")
  set(program ${WORK_DIR}/pkgconfig_${package})
  run_step("build with pkg-config ${package}" ${CONSUMER_COMPILER} -I${own} ${CONSUMER_DIR}/main.cpp ${extra}
    ${pkgflags} -fPIC -o ${program})
  run_step("run pkg-config ${package}" ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${libdir} ${program})
endforeach()
