# The program's C++ runtime (libstdc++), the C++ libraries it stands on
# (gmpxx, pugixml) and libpng with zlib come from their static archives:
# binding libstdc++'s own symbols was most of what the dynamic linker did at
# every start, and each library loaded costs its mappings.
#
# Their symbols stay inside the program (--exclude-libs), so the drawing
# module, the Java VM and the libraries they load use the system's
# libstdc++.so as ever and never bind to the program's copy. The two copies
# only meet at the module's calls into the engine, where what crosses is
# the same ABI either way: objects allocated with malloc, exceptions thrown
# by one copy caught by the other, and standard output through C stdio
# (both copies keep iostreams synchronised with it). libgcc_s stays shared:
# one unwinder for the whole process.
#
# Not with the sanitizers, whose operator new must be the only one.
set(vp_static_runtime_default OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT VOCALINO_SANITIZE AND NOT VOCALINO_TSAN)
  set(vp_static_runtime_default ON)
endif()
option(VOCALINO_STATIC_RUNTIME "Link the program's C++ runtime and C++ libraries statically"
  ${vp_static_runtime_default})
if(VOCALINO_STATIC_RUNTIME)
  find_library(VP_GMPXX_ARCHIVE libgmpxx.a)
  find_library(VP_GMP_ARCHIVE libgmp.a)
  find_library(VP_PUGIXML_ARCHIVE libpugixml.a)
  # libpng (picture sizes from headers) and zlib under it: C libraries whose
  # state is all in the objects they hand out, none of which reach the
  # module; it keeps its own shared copies for drawing and writing pictures.
  find_library(VP_PNG_ARCHIVE libpng16.a)
  find_library(VP_Z_ARCHIVE libz.a)
  if(NOT VP_GMPXX_ARCHIVE OR NOT VP_GMP_ARCHIVE OR NOT VP_PUGIXML_ARCHIVE OR NOT VP_PNG_ARCHIVE
     OR NOT VP_Z_ARCHIVE)
    message(FATAL_ERROR "VOCALINO_STATIC_RUNTIME needs libgmpxx.a, libgmp.a, libpugixml.a, "
      "libpng16.a and libz.a (libgmp-dev, libpugixml-dev, libpng-dev, zlib1g-dev); configure with "
      "-DVOCALINO_STATIC_RUNTIME=OFF to link them shared")
  endif()
  list(REMOVE_ITEM vp_program_outside PkgConfig::GMPXX pugixml::pugixml PkgConfig::LIBPNG)
  list(APPEND vp_program_outside ${VP_PUGIXML_ARCHIVE} ${VP_GMPXX_ARCHIVE} ${VP_GMP_ARCHIVE}
    ${VP_PNG_ARCHIVE} ${VP_Z_ARCHIVE} m)
  set(vp_exports ${CMAKE_CURRENT_LIST_DIR}/ProgramExports.map)
  target_link_options(vocalino PRIVATE -static-libstdc++
    "LINKER:--exclude-libs,libstdc++.a:libsupc++.a:libgmpxx.a:libgmp.a:libpugixml.a:libpng16.a:libz.a"
    "LINKER:--version-script=${vp_exports}")
  set_property(TARGET vocalino APPEND PROPERTY LINK_DEPENDS ${vp_exports})
endif()
