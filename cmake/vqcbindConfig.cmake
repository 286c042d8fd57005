# The vqcbind package of an installed tree (cmake --install): find_package(vqcbind)
# gives the imported target vqcbind::vqcbindu, which carries the include folder
# and the import library, vqcbind::vqsim (the simulated devices' test control),
# and vqcbind_RUNTIME_DLLS, the DLLs a program needs beside it (or on its PATH)
# at run time. The cross toolchain file lies beside this one (mingw-w64.cmake).
get_filename_component(_vqcbind_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)

if(NOT TARGET vqcbind::vqcbindu)
  # The platform library's import library, for the version value's text form
  # (tMKVersion::toString) in C++ programs; a C program links nothing from it.
  add_library(vqcbind::vqplatu SHARED IMPORTED)
  set_target_properties(vqcbind::vqplatu PROPERTIES
    IMPORTED_LOCATION "${_vqcbind_prefix}/bin/vqplatu.dll"
    IMPORTED_IMPLIB "${_vqcbind_prefix}/lib/vqplatu.dll.a")
  add_library(vqcbind::vqcbindu SHARED IMPORTED)
  set_target_properties(vqcbind::vqcbindu PROPERTIES
    IMPORTED_LOCATION "${_vqcbind_prefix}/bin/vqcbindu.dll"
    IMPORTED_IMPLIB "${_vqcbind_prefix}/lib/vqcbindu.dll.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_vqcbind_prefix}/include"
    INTERFACE_LINK_LIBRARIES vqcbind::vqplatu)
  # The stand-ins' test control (vqsim.h, C++): a program's own tests drive
  # the simulated devices through it.
  add_library(vqcbind::vqsim INTERFACE IMPORTED)
  set_target_properties(vqcbind::vqsim PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_vqcbind_prefix}/include"
    INTERFACE_LINK_LIBRARIES "${_vqcbind_prefix}/lib/vqframeu.dll.a;${_vqcbind_prefix}/lib/vqstatusu.dll.a;${_vqcbind_prefix}/lib/VqTapLog.dll.a;${_vqcbind_prefix}/lib/vqplatu.dll.a")
endif()

set(vqcbind_RUNTIME_DLLS)
foreach(_vqcbind_dll vqcbindu vqframeu vqstatusu vqobjrtu vqplatu VqTapLog)
  list(APPEND vqcbind_RUNTIME_DLLS "${_vqcbind_prefix}/bin/${_vqcbind_dll}.dll")
endforeach()
set(vqcbind_INCLUDE_DIR "${_vqcbind_prefix}/include")
unset(_vqcbind_dll)
unset(_vqcbind_prefix)
